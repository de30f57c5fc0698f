#pragma once
// The sound and vibration of a run: in a window, the mixer (engine/platform/audio_device) and the
// device's haptics; headless, or with no sound output, a recording that opens no device and
// writes what would have been heard to the trace. The world holds it (World::Get<AudioOutput>),
// so the audio manager of every scene load finds it.
#include "game/audio/audio_output.h"

#include <memory>

namespace engine {
class World;
}

namespace curbside {

class TraceWriter;

// Publishes the run's output in `world`. `trace` may be null; it must outlive the world's scene.
// A `replayable` run (recorded or replayed) answers the game from the recording output, which
// follows the game's clock, and traces it, whether or not the mixer also plays it.
void PublishAudioOutput(engine::World& world, bool headless, TraceWriter* trace, bool replayable = false);

// The mixer's output, opened; nullptr (logged by the device) when there is no sound output.
std::shared_ptr<AudioOutput> OpenMixerOutput();

}  // namespace curbside
