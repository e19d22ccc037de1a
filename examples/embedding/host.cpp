// A program that converts a slideshow script into a .ztpj project through
// the xmltoztpj library:
//   host SCRIPT PROJECT
// Relative paths in the script are taken below this program's directory,
// which holds the default theme (Themes/), as the build puts it there.
#include <xmltoztpj/xmltoztpj.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: host SCRIPT PROJECT\n");
        return 2;
    }
    if (ConvertXmlToZtpj(argv[1], argv[2]) != 0) {
        std::fprintf(stderr, "host: %s was not converted\n", argv[1]);
        return 1;
    }
    std::printf("host: wrote %s\n", argv[2]);
    return 0;
}
