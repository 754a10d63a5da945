// What the background music costs: one minute of a song rendered as the audio callback would.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/sound.h"
#include "platform/synth.h"

namespace {

void SynthOneMinuteOfSong(benchmark::State& state) {
  const auto song = ReadFileBytes(ProgramDirectory() + "../game/whatage.qdx");
  if (!song) {
    state.SkipWithError("whatage.qdx not found beside the benchmark");
    return;
  }
  constexpr int Frames = 512;  // about what an audio device asks for at a time
  constexpr int Seconds = 60;
  std::vector<int16_t> buffer(2 * Frames);
  for (auto _ : state) {
    if (!SynthPlaySong(song->data(), song->size())) {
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
BENCHMARK(SynthOneMinuteOfSong)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
