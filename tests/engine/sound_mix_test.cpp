/*
 * Checks the sound mixing arithmetic on small hand-made clips and positions, with results that can
 * be worked out on paper. Distance and direction become a gain per ear, and a voice's clip is then
 * added into an interleaved left/right float buffer. The voice carries its own playing position,
 * so successive mixVoice calls continue where the last one stopped.
 */
#include "engine/sound_mix.h"

#include <gtest/gtest.h>

#include <vector>

namespace dt {
namespace {

std::shared_ptr<const MixClip> clipOf(std::vector<float> samples) {
  auto c = std::make_shared<MixClip>();
  c->samples = std::move(samples);
  return c;
}

TEST(SoundMix, LoudnessFallsInverselyBetweenMinAndMaxDistance) {
  // Within the near limit the gain stays at 1; beyond it the gain is near limit over distance, so
  // 2/4 gives 0.5 and 2/20 gives 0.1.
  EXPECT_FLOAT_EQ(distanceGain(0, 2, 40), 1);
  EXPECT_FLOAT_EQ(distanceGain(2, 2, 40), 1);
  EXPECT_FLOAT_EQ(distanceGain(4, 2, 40), 0.5f);
  EXPECT_FLOAT_EQ(distanceGain(20, 2, 40), 0.1f);
  // Past the far limit it gets no quieter.
  EXPECT_FLOAT_EQ(distanceGain(40, 2, 40), 0.05f);
  EXPECT_FLOAT_EQ(distanceGain(400, 2, 40), 0.05f);
}

TEST(SoundMix, APlacedSoundIsHeardFromItsSide) {
  const Vec3 ear{0, 0, 0}, right{1, 0, 0};
  const StereoGain toTheRight = spatialGain({3, 0, 0}, ear, right, 1, 1, 100);
  EXPECT_FLOAT_EQ(toTheRight.left, 0);
  EXPECT_NEAR(toTheRight.right, 1.0f / 3, 1e-6f);
  const StereoGain toTheLeft = spatialGain({-1, 0, 0}, ear, right, 1, 1, 100);
  EXPECT_FLOAT_EQ(toTheLeft.left, 1);
  EXPECT_FLOAT_EQ(toTheLeft.right, 0);
  // A source straight ahead gives both ears the full distance gain, 1/5 here, not half of it each.
  const StereoGain ahead = spatialGain({0, 0, 5}, ear, right, 1, 1, 100);
  EXPECT_FLOAT_EQ(ahead.left, ahead.right);
  EXPECT_NEAR(ahead.left, 0.2f, 1e-6f);
}

TEST(SoundMix, SpatialBlendMixesTheFlatAndThePlacedSound) {
  const Vec3 source{4, 0, 0}, ear{0, 0, 0}, right{1, 0, 0};
  const StereoGain flat = spatialGain(source, ear, right, 0, 1, 100);
  EXPECT_FLOAT_EQ(flat.left, 1);
  EXPECT_FLOAT_EQ(flat.right, 1);
  const StereoGain half = spatialGain(source, ear, right, 0.5f, 1, 100);
  EXPECT_FLOAT_EQ(half.left, 0.5f);            // half of 1, half of 0
  EXPECT_FLOAT_EQ(half.right, 0.5f + 0.125f);  // half of 1, half of 1/4
}

TEST(SoundMix, AVoiceAddsItsSamplesScaledPerEar) {
  Voice v;
  v.clip = clipOf({0.5f, -0.25f});
  v.gain = {1, 0.5f};
  // Three frames for a clip of two samples, so the last frame runs past the end.
  std::vector<float> out{0.1f, 0.1f, 0, 0, 0, 0};
  mixVoice(v, out.data(), 3);
  EXPECT_FLOAT_EQ(out[0], 0.6f);  // added to what was there
  EXPECT_FLOAT_EQ(out[1], 0.35f);
  EXPECT_FLOAT_EQ(out[2], -0.25f);
  EXPECT_FLOAT_EQ(out[3], -0.125f);
  EXPECT_FLOAT_EQ(out[4], 0);  // past the end: silence
  EXPECT_TRUE(v.finished);
}

TEST(SoundMix, PitchStepsThroughTheClipFasterAndInterpolates) {
  std::vector<float> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<float>(i) / 100);
  Voice v;
  v.clip = clipOf(ramp);
  v.step = 2;
  std::vector<float> out(2 * 60, 0);
  // Frames 0 to 48 read samples 0 to 96; the next position, 98, is still inside the clip.
  mixVoice(v, out.data(), 49);
  EXPECT_FALSE(v.finished);
  // Frame 49 starts at float 2 * 49 = 98 of the buffer.
  mixVoice(v, out.data() + 98, 11);
  EXPECT_TRUE(v.finished);  // 100 samples at two a frame last 50 frames
  EXPECT_FLOAT_EQ(out[2 * 10], 0.2f);

  Voice slow;
  slow.clip = clipOf({0, 1});
  slow.step = 0.25;
  std::vector<float> halfway(2 * 3, 0);
  mixVoice(slow, halfway.data(), 3);
  // Frame 1 sits at position 0.25, a quarter of the way from 0 to 1.
  EXPECT_FLOAT_EQ(halfway[2], 0.25f);
  EXPECT_FLOAT_EQ(halfway[4], 0.5f);
}

TEST(SoundMix, ALoopingVoiceWrapsAroundAndNeverFinishes) {
  Voice v;
  v.clip = clipOf({1, 2, 3});
  v.loop = true;
  std::vector<float> out(2 * 7, 0);
  mixVoice(v, out.data(), 7);
  // Even indices are the left ear.
  const float left[] = {out[0], out[2], out[4], out[6], out[8], out[10], out[12]};
  const float expected[] = {1, 2, 3, 1, 2, 3, 1};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(left[i], expected[i]) << i;
  EXPECT_FALSE(v.finished);
}

}  // namespace
}  // namespace dt
