// The statement table: one row per statement of the action language's list
// (action_vocabulary.h), each with the function of the statement's name that carries
// it out. Adding a statement is a row of the list and its function here.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "player/core/action_runner.h"

namespace quom {

// Carries out one statement with its argument as written (code page 1252 bytes).
using StatementHandler = Flow (*)(ActionRunner& run, const std::string& argument);

struct StatementRow {
    std::string_view name;
    StatementHandler handler;
};

std::span<const StatementRow> StatementTable();

// The row named exactly name (names are case-sensitive), or nullptr.
const StatementRow* FindStatement(std::string_view name);

// A command line split into words as a shell would: blanks separate words, double
// quotes hold blanks, and two double quotes inside quotes stand for one.
std::vector<std::string> SplitCommand(std::string_view command);

}  // namespace quom
