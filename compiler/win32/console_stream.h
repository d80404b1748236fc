// comp.exe's command line on Windows: standard output and standard error as C++
// streams of UTF-8 text. comp.exe is a windowed program, so that the editor's Compile
// opens no console; started from a console, it writes to that console (attached
// when its handles lead nowhere), in its wide characters; redirected to a file or a
// pipe, it writes the UTF-8 bytes.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

namespace quom {

class HandleBuffer final : public std::streambuf {
  public:
    // which: STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
    explicit HandleBuffer(unsigned long which);
    HandleBuffer(const HandleBuffer&) = delete;
    HandleBuffer& operator=(const HandleBuffer&) = delete;

    // Whether the handle is a console, and its width in columns.
    bool IsConsole() const { return console_; }
    std::size_t Columns() const;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;

  private:
    void Write(const std::string& text);

    void* handle_;
    bool console_ = false;
    std::string pending_;  // a character whose bytes are not all there yet
};

// Attaches the console of the program that started comp.exe when its standard
// handles lead nowhere (started from a console window); true when one is there.
bool AttachStartingConsole();

}  // namespace quom
