// Converts the script named by its first argument into the project named by
// its second, through the installed library; exits with the result.
#include <xmltoztpj/xmltoztpj.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    return ConvertXmlToZtpj(argv[1], argv[2]) == 0 ? 0 : 1;
}
