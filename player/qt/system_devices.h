// The system's own devices behind the device interfaces.
#pragma once

#include <memory>

#include "player/core/devices.h"

namespace quom {

// Wave sounds through ALSA's default device.
std::unique_ptr<SoundOutput> MakeSystemSound();
// MIDI through FluidSynth, opened when first needed, with a General MIDI sound font.
std::unique_ptr<MidiOutput> MakeSystemMidi();
// The first optical drive, where the system has one.
std::unique_ptr<CdDrive> MakeSystemCdDrive();

}  // namespace quom
