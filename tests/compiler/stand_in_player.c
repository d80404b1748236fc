/* Stands in for run.exe in packages under test: records the folder it was started in
   and whether the first page was there, in "player-started" in that folder, and the
   words it was started with, one a line, in "player-arguments". */
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
    char folder[4096];
    if (getcwd(folder, sizeof folder) == NULL) return 1;
    FILE* words = fopen("player-arguments", "w");
    if (words == NULL) return 1;
    for (int i = 1; i < argc; ++i) fprintf(words, "%s\n", argv[i]);
    if (fclose(words) != 0) return 1;
    FILE* out = fopen("player-started", "w");
    if (out == NULL) return 1;
    fprintf(out, "%s\n%s\n", folder, access("firstpag.qmx", R_OK) == 0 ? "first page" : "none");
    return fclose(out) == 0 ? 0 : 1;
}
