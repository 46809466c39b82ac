/* SPDX-License-Identifier: MIT */
/* The benchmark's baseline: the same dialogue written the textbook way,
 * with printf, scanf("%d") and fflush. */
#include <stdio.h>

int main(void) {
    int scores[4] = {0};
    printf("Please enter %d scores as integers.\n", 4);
    for (int i = 0; i < 4; ++i) {
        printf("Please enter score %d: ", i + 1);
        fflush(stdout);
        if (scanf("%d", &scores[i]) != 1) {
            continue; /* the score stays 0, as in the program */
        }
    }
    printf("------------\n");
    for (int i = 0; i < 4; ++i) {
        printf("%12d\n", scores[i]);
    }
    printf("------------\n");
    return 0;
}
