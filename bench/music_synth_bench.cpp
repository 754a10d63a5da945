// What the background music costs: one minute of each song rendered as the audio callback would,
// on the FM chip and on the SoundFont.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/fm_synth.h"
#include "platform/audio/sound.h"
#include "platform/audio/synth.h"
#include "platform/headless/headless.h"
#include "platform/host/files.h"
#include "platform/host/host.h"

namespace {

const char* const Songs[] = {"whatage", "mandms", "shehasag", "bob", "drugood", "mmbimprs"};

void SynthOneMinuteOfSong(benchmark::State& state) {
  // Audio as the headless runner renders it: pulled here, as the audio callback would.
  StartPlatform(HeadlessBackend, nullptr);
  const std::string song = Songs[state.range(0)];
  SoundFontSynth = state.range(1) == 1;
  state.SetLabel(song + (state.range(1) == 0 ? " fm" : " soundfont"));
  FmBankPath = ProgramDirectory() + "../game/QUINTRIX.FMB";
  const auto bytes = ReadFileBytes(ProgramDirectory() + "../game/" + song + ".qdx");
  if (!bytes) {
    state.SkipWithError("the song was not found beside the benchmark");
    return;
  }
  constexpr int Frames = 512;  // about what an audio device asks for at a time
  constexpr int Seconds = 60;
  std::vector<int16_t> buffer(2 * Frames);
  for (auto _ : state) {
    if (!SynthPlaySong(bytes->data(), bytes->size())) {
      state.SkipWithError("the synthesizer did not start");
      return;
    }
    for (int done = 0; done < Seconds * SoundSampleRate; done += Frames) {
      SoundRender(buffer.data(), Frames);
      benchmark::DoNotOptimize(buffer.data());
    }
    SynthStopSong();
  }
  // Seconds of music per second of one core: the share of a core is its inverse.
  state.counters["music_s_per_cpu_s"] =
      benchmark::Counter(Seconds, benchmark::Counter::kIsIterationInvariantRate);
  CloseSynth();
}
BENCHMARK(SynthOneMinuteOfSong)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->ArgNames({"song", "soundfont"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
