// The system's devices behind the core's device interfaces: wave sounds with
// PlaySound, MIDI music and the CD drive through the media control interface. Each
// answers Unavailable where the system has no such device.
#pragma once

#include <functional>
#include <memory>

#include "player/core/devices.h"

namespace quom {

// Sounds end through host timers: after is the host's PlayerHost::After.
std::unique_ptr<SoundOutput> MakeWin32Sound(std::function<void(int, std::function<void()>)> after);
std::unique_ptr<MidiOutput> MakeWin32Midi();
std::unique_ptr<CdDrive> MakeWin32CdDrive();

// How long a PCM wave file plays, in milliseconds, from its header; -1 for a file that
// is no PCM wave file.
long long WaveDurationMs(const std::filesystem::path& file);

}  // namespace quom
