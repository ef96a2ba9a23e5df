/*
 * Drives audio sources through a world stepped frame by frame and checks what a play leaves
 * behind. A play shows up in the source's own count and last clip, in a record list shared by the
 * whole process, and in the attached output if there is one. Whether a source still sounds depends
 * on its clip's length, taken from a process-wide table with a default, against the time that
 * World::frame advances. Since the records, lengths, output and log outlive a world, the fixture
 * resets them around each test.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio_output.h"
#include "field_access.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace dt {
namespace {

using testing_support::getField;

/// Stands in for the mixer: keeps what it was asked to do.
class RecordingOutput final : public AudioOutput {
 public:
  void play(const PlayRequest& r) override { plays.push_back(r); }
  // Keeps only the address, since a source can be stopped while it is being destroyed; compare it,
  // don't dereference it.
  void stop(const AudioSource& s) override { stops.push_back(&s); }

  std::vector<PlayRequest> plays;
  std::vector<const AudioSource*> stops;
};

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    clearAudioPlayRecords();
  }
  void TearDown() override {
    // An attached output is a local of the test body and already gone here, while the world lives
    // until the fixture is destroyed, so the pointer is dropped first.
    setAudioOutput(nullptr);
    clearClipLengths();
    setDefaultClipLength(1);
    clearAudioPlayRecords();
    log::setEcho(true);
  }

  AudioSource& source(const std::string& name = "source") {
    // Each call makes a new entity, even under a name already used, so table-driven tests get a
    // source with no earlier plays.
    return *world.createEntity(name).add<AudioSource>();
  }
  bool logged(const std::string& fragment) const {
    for (const log::Line& l : log::lines()) {
      if (l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  World world;
};

TEST_F(AudioTest, PlaysAndOneShotsAreCountedPerSourceAndRecordedForTheProcess) {
  ASSERT_TRUE(world.loadSceneText("a", R"({"entities": [{"name": "Gameplay", "children": [
      {"name": "source", "components": [{"type": "AudioSource",
        "fields": {"clip": "letsdoit", "volume": 0.5}}]}]}]})",
                                  "a.json"));
  auto& s = *world.find("Gameplay/source")->get<AudioSource>();
  // One frame of half a second is what gives the records below their time of 0.5 and frame 1.
  world.frame(0.5f);
  s.play();
  s.playOneShot(AudioClip{"missionfailed"}, 0.5f);
  EXPECT_EQ(s.playCount(), 2);
  EXPECT_EQ(s.lastClip().name, "missionfailed");
  EXPECT_EQ(getField(s, "playCount"), Value(2));
  EXPECT_EQ(getField(s, "lastClip"), Value("missionfailed"));
  // setField answers with an error text, empty on success, so a non-empty answer means the count
  // cannot be written this way.
  EXPECT_NE(testing_support::setField(s, "playCount", Value(0)), "");

  const std::vector<AudioPlayRecord>& records = audioPlayRecords();
  ASSERT_EQ(records.size(), 2u);
  struct Expected {
    const char* clip;
    bool oneShot;
    float volume;
  };
  // A one-shot's volume is its own scale times the source's: 0.5 * 0.5 = 0.25, where the plain
  // play keeps the source's 0.5.
  const Expected expected[] = {{"letsdoit", false, 0.5f}, {"missionfailed", true, 0.25f}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].entityPath, "Gameplay/source");
    EXPECT_EQ(records[i].clip.name, expected[i].clip);
    EXPECT_EQ(records[i].oneShot, expected[i].oneShot);
    EXPECT_FLOAT_EQ(records[i].volume, expected[i].volume);
    EXPECT_FLOAT_EQ(records[i].time, 0.5f);
    EXPECT_EQ(records[i].frame, 1u);
  }
  clearAudioPlayRecords();
  EXPECT_TRUE(audioPlayRecords().empty());
}

TEST_F(AudioTest, ClipSoundsForItsLengthInUnscaledTimeEvenWhilePaused) {
  setClipLength("long", 2);
  struct Case {
    const char* what;
    const char* clip;
    float pitch;
    bool loop;
    // A negative firstSilentAt means the clip is not expected to fall silent.
    float lastPlayingAt, firstSilentAt;  // seconds after the play
  };
  const std::vector<Case> cases = {
      {"default length", "short", 1, false, 0.75f, 1},
      {"double pitch halves it", "short", 2, false, 0.25f, 0.5f},
      {"length from the table", "long", 1, false, 1.75f, 2},
      {"looping never ends", "short", 1, true, 10, -1},
  };
  world.setTimeScale(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource& s = source();
    s.clip = AudioClip{c.clip};
    s.pitch = c.pitch;
    s.loop = c.loop;
    s.play();
    // Quarter seconds add up exactly in binary, so elapsed meets bounds such as 0.5 and 1.75
    // without rounding. At double pitch the 1 s clip must sound at 0.25 and be silent at 0.5.
    for (float elapsed = 0; elapsed <= 10; elapsed += 0.25f) {
      SCOPED_TRACE(elapsed);
      if (elapsed <= c.lastPlayingAt) {
        EXPECT_TRUE(s.isPlaying());
      }
      if (c.firstSilentAt >= 0 && elapsed >= c.firstSilentAt) {
        EXPECT_FALSE(s.isPlaying());
      }
      world.frame(0.25f);
    }
  }
}

TEST_F(AudioTest, OneShotKeepsTheSourcePlayingAndStopSilencesEverything) {
  AudioSource& s = source();
  s.clip = AudioClip{"loop"};
  s.loop = true;
  EXPECT_FALSE(s.isPlaying());
  s.playOneShot(AudioClip{"shot"});
  EXPECT_TRUE(s.isPlaying());
  s.play();
  // No frame has run, so the one-shot and the loop are both still sounding, and one stop has to
  // end both.
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  s.play();
  s.entity().setActive(false);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayOnActivatePlaysAtEveryActivation) {
  ASSERT_TRUE(world.loadSceneText("a", R"({"entities": [{"name": "door", "active": false,
      "components": [{"type": "AudioSource", "fields": {"clip": "creak", "playOnActivate": true}}]}]})",
                                  "a.json"));
  Entity& door = *world.findIncludingInactive("door");
  EXPECT_TRUE(audioPlayRecords().empty());
  door.setActive(true);
  door.setActive(false);
  door.setActive(true);
  EXPECT_EQ(door.get<AudioSource>()->playCount(), 2);
  EXPECT_EQ(audioPlayRecords().size(), 2u);
  EXPECT_TRUE(door.get<AudioSource>()->isPlaying());
}

TEST_F(AudioTest, PlaysThatCannotBeHeardAreRefusedWithAWarning) {
  struct Case {
    const char* what;
    void (*attempt)(AudioSource&);
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"play with no clip", [](AudioSource& s) { s.play(); }, "AudioSource.play with no clip set"},
      {"one-shot with no clip", [](AudioSource& s) { s.playOneShot({}); },
       "AudioSource.playOneShot with no clip"},
      {"inactive source",
       [](AudioSource& s) {
         s.entity().setActive(false);
         s.playOneShot(AudioClip{"taunt"});
       },
       "AudioSource cannot play \"taunt\" while it is inactive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied per case, so a warning from the case before cannot satisfy this one.
    log::clear();
    AudioSource& s = source("voice");
    c.attempt(s);
    EXPECT_EQ(s.playCount(), 0);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(audioPlayRecords().empty());
    EXPECT_TRUE(logged(std::string("voice: ") + c.warning));
  }
}

TEST_F(AudioTest, AttachedOutputHearsPlaysWithTheSourceSettingsAndItsEnd) {
  RecordingOutput out;
  setAudioOutput(&out);
  AudioSource& s = source("zombie");
  s.entity().transform().setPosition({3, 0, 4});
  s.clip = AudioClip{"step"};
  s.volume = 0.5f;
  s.pitch = 0.97f;
  s.mute = true;
  s.spatialBlend = 1;
  s.minDistance = 2;
  s.maxDistance = 40;
  s.play();
  s.playOneShot(AudioClip{"growl"}, 0.5f);
  ASSERT_EQ(out.plays.size(), 2u);
  const PlayRequest& r = out.plays[0];
  EXPECT_EQ(r.source, &s);
  EXPECT_EQ(r.clip.name, "step");
  // Mute travels as its own flag and leaves the requested volume at 0.5.
  EXPECT_FLOAT_EQ(r.volume, 0.5f);
  EXPECT_FLOAT_EQ(r.pitch, 0.97f);
  EXPECT_TRUE(r.muted);
  EXPECT_FALSE(r.oneShot);
  EXPECT_FLOAT_EQ(r.spatialBlend, 1);
  EXPECT_FLOAT_EQ(r.minDistance, 2);
  EXPECT_FLOAT_EQ(r.maxDistance, 40);
  EXPECT_EQ(r.position, (Vec3{3, 0, 4}));
  EXPECT_TRUE(out.plays[1].oneShot);
  EXPECT_FLOAT_EQ(out.plays[1].volume, 0.25f);
  EXPECT_TRUE(s.isPlaying());  // muted sources play on silently

  world.destroy(s.entity());
  // The source is gone after this frame, so the last stop is matched by address alone.
  world.frame(0.1f);
  ASSERT_FALSE(out.stops.empty());
  EXPECT_EQ(out.stops.back(), &s);
}

TEST_F(AudioTest, ClipLengthsComeFromTheTableElseTheDefault) {
  setClipLength("joke", 3.5f);
  setDefaultClipLength(0.8f);
  EXPECT_FLOAT_EQ(audioClipLength(AudioClip{"joke"}), 3.5f);
  EXPECT_FLOAT_EQ(audioClipLength(AudioClip{"other"}), 0.8f);
  setDefaultClipLength(0);
  // The refused zero leaves the earlier default of 0.8 in force.
  EXPECT_FLOAT_EQ(audioClipLength(AudioClip{"other"}), 0.8f);
  EXPECT_TRUE(logged("clip length 0.000000 for the default refused"));
}

}  // namespace
}  // namespace dt
