// What the player's host, its devices and its file system made of a request. Texts
// here are UTF-8, for boxes and notes.
#pragma once

#include <string>
#include <utility>

namespace quom {

struct Answer {
    enum class Status {
        Done,
        Unavailable,  // no such device or ability here: the statement is skipped
        Failed,       // it is there but refused: the statement failed
    };
    Status status = Status::Done;
    std::string detail;  // why, for Unavailable and Failed

    bool done() const { return status == Status::Done; }

    static Answer Ok() { return {}; }
    static Answer NotHere(std::string why) { return {Status::Unavailable, std::move(why)}; }
    static Answer Error(std::string why) { return {Status::Failed, std::move(why)}; }
};

}  // namespace quom
