// The port's options file: written whole on a first run, the player's lines kept, bad values
// reported and replaced by their defaults.
#include "settings/port_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/main_loop.h"
#include "core/master_move.h"
#include "platform/audio/sound.h"
#include "platform/audio/synth.h"
#include "platform/host/files.h"
#include "platform/host/window_options.h"
#include "support/testing.h"
#include "ui/board_view.h"

namespace {

using namespace std::string_literals;

// Each test gets a folder of its own, where the options file does not exist until Write or Load
// makes it. The options themselves are globals, so they outlive the fixture.
class PortOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TemporaryDirectory();
    path = dir + "quintrix.cfg";
  }
  // Without this, the values a test loaded last would still hold when the next test in the same
  // program starts.
  void TearDown() override { ResetPortOptions(); }
  // A failed ASSERT here leaves only this helper, not the test that called it, which then goes on
  // with the file as it was.
  void Write(const std::string& text) const {
    ASSERT_TRUE(WriteFileAtomic(path, Bytes(text.begin(), text.end())));
  }
  // A missing or unreadable file gives an empty string, the same as an empty file.
  std::string Read() const {
    const Bytes bytes = ReadFileBytes(path).value_or(Bytes{});
    return std::string(bytes.begin(), bytes.end());
  }
  // Loads the file and returns what was said on standard error.
  std::string Load() const {
    ::testing::internal::CaptureStderr();
    // GoogleTest allows one capture of standard error at a time, so the capture begun above has to
    // be fetched before another Load starts.
    LoadPortOptions(path);
    return ::testing::internal::GetCapturedStderr();
  }
  std::string dir, path;
};

// Reads the globals, not the file. A width and height of 0 are what "window_size = auto" comes to.
void ExpectDefaults() {
  EXPECT_FALSE(FullscreenWindow);
  EXPECT_EQ(WindowWidth, 0);
  EXPECT_EQ(WindowHeight, 0);
  EXPECT_FALSE(WholePixelScaling);
  EXPECT_FALSE(SoundFontSynth);
  EXPECT_EQ(SoundFontPath, QUINTRIX_SOUNDFONT);
  EXPECT_EQ(SoundVolume, 100);
  EXPECT_FALSE(MarkLastMove);
  EXPECT_EQ(ComputerPace, 0);
  EXPECT_FALSE(MasterLevel);
  EXPECT_FLOAT_EQ(MasterSeconds, 1);
}

// An editor's byte-order mark before the first key, and a link where the file should be: the
// key is read as the player wrote it and is not added again; the link is named, not followed,
// and neither replaced by a file nor written through.
TEST_F(PortOptions, AByteOrderMarkIsNoPartOfTheFirstKeyAndALinkIsLeftAlone) {
  Write("\xEF\xBB\xBFvolume = 40\n");
  EXPECT_EQ(Load().find("unknown key"), std::string::npos);
  EXPECT_EQ(SoundVolume, 40);
  const std::string text = Read();
  // Searching backwards from position 0 can match only at position 0, so this checks that the file
  // begins with the player's line, mark included.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBFvolume = 40\n", 0), 0u);
  // The mark takes bytes 0 to 2 and the player's key bytes 3 to 8, so a search from 10 finds only
  // a second "volume", even one in an added description.
  EXPECT_EQ(text.find("volume", 10), std::string::npos) << text;

  const std::string elsewhere = dir + "elsewhere.cfg";
  // The target holds a valid option on purpose: if the link were followed, SoundVolume would be 7
  // and not the default 100.
  ASSERT_TRUE(WriteFileAtomic(elsewhere, Bytes{'v', 'o', 'l', 'u', 'm', 'e', '=', '7', '\n'}));
  // create_symlink fails on a name already taken, so the file of the first half has to go first.
  std::filesystem::remove(path);
  std::filesystem::create_symlink(elsewhere, path);
  const std::string said = Load();
  EXPECT_NE(said.find(path + " is a link"), std::string::npos) << said;
  // The first half left SoundVolume at 40, so this also shows that a refused file puts the
  // defaults back.
  ExpectDefaults();
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadFileBytes(elsewhere), (Bytes{'v', 'o', 'l', 'u', 'm', 'e', '=', '7', '\n'}));
}

TEST_F(PortOptions, AFirstRunWritesEveryKeyWithItsDefaultAndASecondChangesNothing) {
  EXPECT_EQ(Load(), "");
  ExpectDefaults();
  const std::string written = Read();
  // The line end belongs to each text looked for: without it "computer_pace = 0" would also match
  // a value such as 0.5.
  for (const char* line :
       {"fullscreen = off\n", "window_size = auto\n", "scaling = sharp\n", "synth = fm\n",
        "volume = 100\n", "mark_last_move = off\n", "computer_pace = 0\n",
        "computer_level = classic\n", "master_seconds = 1\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line;
  EXPECT_NE(written.find(std::string("soundfont = ") + QUINTRIX_SOUNDFONT + "\n"),
            std::string::npos);
  EXPECT_NE(written.find("# Play aid"), std::string::npos) << "each key has its comment";

  // Loaded again, the file is whole: it is not written at all.
  const auto before = std::filesystem::last_write_time(path);
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(Read(), written);
  // A rewrite with the same bytes would pass the comparison above; only the time of the last write
  // gives it away.
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
  ExpectDefaults();
}

TEST_F(PortOptions, ThePlayersLinesStayAndMissingKeysAreAdded) {
  // The text holds every key, so that nothing needs adding, in the forms a player may use: spaces
  // around the key or none at all, yes and no beside on and off, and both comment marks.
  const std::string mine =
      "# my settings\n"
      "fullscreen = on\n"
      "   window_size=1600x1000   \n"
      "; an old-style comment\n"
      "scaling = pixel\n"
      "colour_scheme = amber\n"  // a key of another version
      "volume = 35\n"
      "mark_last_move = yes\n"
      "keyboard_cursor = no\n"
      "computer_pace = 1.5\n"
      "computer_level = master\n"
      "master_seconds = 0.1\n"
      "synth = soundfont\n"
      "soundfont = /home/me/sf2/My Font #2.sf2";  // no line end at the end of the file
  Write(mine);
  const std::string said = Load();
  // Comment lines count too: the unknown key is the sixth line of the text, though only the fourth
  // with a key.
  EXPECT_NE(said.find("line 6: unknown key \"colour_scheme\""), std::string::npos) << said;
  EXPECT_TRUE(FullscreenWindow);
  EXPECT_EQ(WindowWidth, 1600);
  EXPECT_EQ(WindowHeight, 1000);
  EXPECT_TRUE(WholePixelScaling);
  EXPECT_EQ(SoundVolume, 35);
  EXPECT_TRUE(MarkLastMove);
  EXPECT_FALSE(KeyboardCursor);
  EXPECT_FLOAT_EQ(ComputerPace, 1.5f);
  EXPECT_TRUE(MasterLevel);
  EXPECT_FLOAT_EQ(MasterSeconds, 0.1f);
  EXPECT_TRUE(SoundFontSynth);
  // A # inside a value starts no comment, and the spaces within the path stay.
  EXPECT_EQ(SoundFontPath, "/home/me/sf2/My Font #2.sf2");
  // Nothing was missing: the file stays as the player wrote it.
  EXPECT_EQ(Read(), mine);

  const std::string partial = "# only two\nvolume = 20\ncolour_scheme = amber\n";
  Write(partial);
  Load();
  const std::string rewritten = Read();
  // An ASSERT, because the substr below throws if the file has become shorter than the player's
  // text.
  ASSERT_EQ(rewritten.substr(0, partial.size()), partial);
  const std::string added = rewritten.substr(partial.size());
  EXPECT_EQ(added.find("volume"), std::string::npos) << "a key the player has is not added";
  EXPECT_NE(added.find("mark_last_move = off\n"), std::string::npos);
  EXPECT_EQ(SoundVolume, 20);
  EXPECT_FALSE(FullscreenWindow) << "a key left out has its default, not the last load's value";
}

TEST_F(PortOptions, ABadValueIsReportedAndItsDefaultUsed) {
  // The numbers lie just outside their ranges (101, -1, 11, 0.09, 30.5) or have text behind them
  // (50%, 0.5s). The long width, about 1.0e20, is more than 64 bits hold. A nan compares false
  // with both ends of a range, so a plain test for too small or too large would let it through.
  const struct {
    const char* line;
    const char* said;
  } cases[] = {
      {"fullscreen = maybe", "fullscreen = maybe is not on or off; using off."},
      {"window_size = 100x100", "is not auto or WIDTHxHEIGHT"},
      {"window_size = 1280x", "is not auto or WIDTHxHEIGHT"},
      {"window_size = 99999999999999999999x960", "is not auto or WIDTHxHEIGHT"},
      {"scaling = blurry", "scaling = blurry is not sharp or pixel; using sharp."},
      {"synth = opl3", "synth = opl3 is not fm or soundfont; using fm."},
      {"soundfont =", "is not a file's path"},
      {"volume = 101", "volume = 101 is not a whole number from 0 to 100; using 100."},
      {"volume = 50%", "is not a whole number"},
      {"volume = -1", "is not a whole number"},
      {"mark_last_move = 2", "is not on or off"},
      {"computer_pace = 11", "computer_pace = 11 is not seconds from 0 to 10; using 0."},
      {"computer_pace = nan", "is not seconds"},
      {"computer_pace = 0.5s", "is not seconds"},
      {"computer_level = expert",
       "computer_level = expert is not classic or master; using classic."},
      {"master_seconds = 0.09", "master_seconds = 0.09 is not seconds from 0.1 to 30; using 1."},
      {"master_seconds = 30.5", "is not seconds from 0.1 to 30"},
      {"master_seconds = 0", "is not seconds from 0.1 to 30"},
      {"master_seconds = inf", "is not seconds"},
      {"just some words", "line 2: not \"key = value\""},
  };
  for (const auto& c : cases) {
    // Every option away from its default first, so the default is seen to come back.
    Write(
        "fullscreen = on\nwindow_size = 640x480\nscaling = pixel\nsynth = soundfont\n"
        "soundfont = /x.sf2\n"
        "volume = 7\nmark_last_move = on\ncomputer_pace = 3\ncomputer_level = master\n"
        "master_seconds = 30\n");
    Load();
    // The comment in front puts the bad line second, so the line number in the message is tested
    // as well.
    Write(std::string("# one bad line\n") + c.line + "\n");
    const std::string said = Load();
    EXPECT_NE(said.find(c.said), std::string::npos) << c.line << " said: " << said;
    EXPECT_NE(said.find(path + " line 2: "), std::string::npos) << said;
    // The bad key has its default because its value was refused, the others because this file
    // leaves them out.
    ExpectDefaults();
    EXPECT_NE(Read().find(std::string("# one bad line\n") + c.line + "\n"), std::string::npos)
        << "the player's line is kept to be corrected";
  }
}

TEST_F(PortOptions, AFileThatIsNoOptionsIsSaidOnceAndLeftAsItIs) {
  // The first text stays 2 MiB long, as twelve line ends give way to twelve characters. The second
  // needs the s suffix, since a plain literal would end at its first zero byte. Both begin with a
  // valid volume of 7, which must not take effect.
  const struct {
    std::string text;
    const char* said;
  } cases[] = {
      {std::string(2 << 20, '\n').replace(0, 12, "volume = 7\nx"), " is longer than 1 MiB"},
      {"volume = 7\n\0\x89PNG\r\n\x1a\n\0\0\0\rIHDR\nno key\nno key\n"s, " is not a text file"},
  };
  for (const auto& c : cases) {
    Write(c.text);
    const std::string said = Load();
    // The whole output is compared, so a further message for any of the broken lines would fail
    // the test.
    EXPECT_EQ(said,
              path + c.said + "; it is left as it is, and every port option has its default.\n");
    ExpectDefaults();
    EXPECT_EQ(Read(), c.text) << c.said;
  }
}

TEST_F(PortOptions, AFolderThatCannotBeWrittenLeavesTheDefaults) {
  // The parent folder does not exist, so the file can be neither read nor created. Load uses the
  // member, so changing it here is enough.
  path = dir + "missing/quintrix.cfg";
  const std::string said = Load();
  EXPECT_NE(said.find(path), std::string::npos) << "the file that could not be written is named";
  ExpectDefaults();
}

// The page's settings panel: a change takes effect and rewrites the key's lines alone; a value
// that does not fit, an unknown key or a file that is no options changes nothing.
TEST_F(PortOptions, AChangeRewritesTheKeysLineAndKeepsEveryOtherOne) {
  const std::string mine = "# mine\nvolume = 40   \nunknown = 1\nvolume=30\nbroken line\n";
  Write(mine);
  Load();
  std::string problem;
  ASSERT_TRUE(ChangePortOption(path, "volume", "55", problem)) << problem;
  EXPECT_EQ(SoundVolume, 55);
  // The load has added the missing keys behind the player's lines.
  const std::string changed = "# mine\nvolume = 55\nunknown = 1\nvolume = 55\nbroken line\n\n#";
  // Both volume lines are rewritten, and the blanks after the first are gone. Only the beginning
  // is compared, up to the # that opens the first added description.
  EXPECT_EQ(Read().substr(0, changed.size()), changed);
  EXPECT_NE(PortOptionValues().find("\nvolume = 55\n"), std::string::npos);
  Load();
  EXPECT_EQ(SoundVolume, 55);

  // A key the file lacks is added with its description.
  Write("volume = 55");
  ASSERT_TRUE(ChangePortOption(path, "mark_last_move", "on", problem)) << problem;
  EXPECT_TRUE(MarkLastMove);
  // The file had no line end after its only line; one has to be put in, or the added text would
  // run on behind the 55.
  EXPECT_EQ(Read().substr(0, 12), "volume = 55\n");
  EXPECT_NE(Read().find("\nmark_last_move = on\n"), std::string::npos);

  const struct {
    const char* key;
    const char* value;
    const char* said;
  } refused[] = {{"volume", "101", "volume = 101 is not a whole number from 0 to 100"},
                 {"nothing", "1", "there is no option \"nothing\""}};
  for (const auto& r : refused) {
    const std::string before = Read();
    EXPECT_FALSE(ChangePortOption(path, r.key, r.value, problem)) << r.key;
    // Unlike the message of a load, this one does not end in "using 100.", because a refused
    // change keeps the value in force, here 55.
    EXPECT_EQ(problem, r.said);
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(SoundVolume, 55);
  }
  const std::string binary = "volume = 7\n\0\x89PNG"s;
  // The text starts with a proper volume line that could be rewritten, yet the zero byte further
  // on makes the whole file refused.
  Write(binary);
  EXPECT_FALSE(ChangePortOption(path, "volume", "20", problem));
  EXPECT_EQ(problem, path + " is not a text file");
  EXPECT_EQ(Read(), binary);
  EXPECT_EQ(SoundVolume, 55);
}

}  // namespace
