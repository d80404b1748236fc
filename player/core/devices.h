// The devices the statements play on: sound files, MIDI music and the CD drive. Each
// sits behind a small interface so each front end plays them on its system's devices
// and tests on stand-ins. A device that is missing answers Unavailable (the statement
// is skipped with a note); one that refuses answers Failed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "player/core/answer.h"

namespace quom {

// Kept for the front ends' devices, which answer with these names.
using DeviceResult = Answer;

// Wave sounds; one plays at a time.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;

    // Starts playing file, ending any sound still playing. ended is called once when
    // the sound is over: played to its end, replaced by the next one, or failed while
    // loading (with the reason, empty on success). It is not called when Play answers
    // other than Done, and never from inside Play.
    virtual Answer Play(const std::filesystem::path& file,
                        std::function<void(std::string failure)> ended) = 0;
};

// MIDI music through a General MIDI synthesizer; one file plays at a time.
class MidiOutput {
  public:
    virtual ~MidiOutput() = default;

    virtual Answer Play(const std::filesystem::path& file) = 0;  // ends any music playing
    virtual Answer Pause() = 0;  // nothing playing: Done, nothing happens
    virtual Answer Stop() = 0;
};

// The first optical drive.
class CdDrive {
  public:
    virtual ~CdDrive() = default;

    virtual Answer Eject() = 0;
    virtual Answer Play() = 0;  // the audio tracks from the first to the last
    virtual Answer Stop() = 0;
    virtual Answer Next() = 0;      // play on from the track after the current one
    virtual Answer Previous() = 0;  // play on from the track before the current one
};

struct Devices {
    SoundOutput& sound;
    MidiOutput& midi;
    CdDrive& cd;
};

}  // namespace quom
