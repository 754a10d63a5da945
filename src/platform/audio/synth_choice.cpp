// Which synthesizer plays and with what instruments: the settings every synthesizer shares,
// whichever the program is built with.
#include <cstdlib>

#include "platform/audio/synth.h"
#include "platform/host/host.h"

std::string SoundFontPath = QUINTRIX_SOUNDFONT;
bool SoundFontSynth = false;
std::string FmBankPath;

std::optional<SynthKind> SynthKindNamed(const std::string& name) {
  if (name == "fm") return SynthKind::Fm;
  if (name == "soundfont") return SynthKind::SoundFont;
  return std::nullopt;
}

SynthKind ChosenSynth() {
  const SynthKind setting = SoundFontSynth ? SynthKind::SoundFont : SynthKind::Fm;
  const char* named = std::getenv("QUINTRIX_SYNTH");
  if (!named || !*named) return setting;
  if (const auto kind = SynthKindNamed(named)) return *kind;
  ReportToTerminal(std::string("QUINTRIX_SYNTH=") + named +
                   " is neither fm nor soundfont; it is ignored.");
  return setting;
}
