/* The converter for C programs: xmltoztpj_convert is ConvertXmlToZtpj
   under a C name, defined in convert_from_c.cpp, which is compiled as C++. */
#ifndef CONVERT_FROM_C_H
#define CONVERT_FROM_C_H

#ifdef __cplusplus
extern "C" {
#endif

/* 0 when the project was written, -1 otherwise. */
int xmltoztpj_convert(char* scriptPath, char* projectPath);

#ifdef __cplusplus
}
#endif

#endif
