/* The host in C, through the wrapper of convert_from_c.cpp:
     c_host SCRIPT PROJECT */
#include <stdio.h>

#include "convert_from_c.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: c_host SCRIPT PROJECT\n");
        return 2;
    }
    if (xmltoztpj_convert(argv[1], argv[2]) != 0) {
        fprintf(stderr, "c_host: %s was not converted\n", argv[1]);
        return 1;
    }
    printf("c_host: wrote %s\n", argv[2]);
    return 0;
}
