// Synthetic slideshow scripts for the benchmark: the same scene count and
// seed always give the same bytes.
#ifndef XMLTOZTPJ_BENCH_SCRIPT_GENERATOR_H
#define XMLTOZTPJ_BENCH_SCRIPT_GENERATOR_H

#include <cstdint>
#include <string>

namespace bench {

constexpr int kTemplateCount = 20;
constexpr std::uint64_t kDefaultSeed = 20240521;

// Writes the settings files of the twenty templates ("Themes/t00.ini" to
// "Themes/t19.ini", template k showing 1 + k % 4 images) and of the default
// template below hostDirectory, the directory of the host executable, so
// that the script's relative template paths reach them.
void WriteTemplateSettings(const std::string& hostDirectory);

// Writes a script of sceneCount scenes to scriptPath: photo scenes (two
// templates drawn from the twenty, five images) alternating with video
// scenes, then an effect, an illustration and a music track with one clip
// for every four scenes. Throws std::runtime_error when the file cannot be
// written.
void WriteScript(const std::string& scriptPath, int sceneCount, std::uint64_t seed = kDefaultSeed);

}  // namespace bench

#endif
