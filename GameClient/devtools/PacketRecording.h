// The packet recording file: JSON lines, a header line naming the format and its version, then one
// line per packet: seconds since the start, frame (counted from the start of the recording),
// direction ("in" = handed to the scripts, "out" = sent), identifier, length and the whole packet
// in hex, e.g.
//   {"recording":"gameclient packets","version":1}
//   {"t":0.533,"frame":32,"dir":"in","id":259,"len":6,"hex":"000601030100"}
// Standard library only: the recording viewer reads it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PacketRecording {
public:
    static const int kVersion = 1;

    struct Entry {
        double time = 0;    // seconds since the recording started
        int64_t frame = 0;  // frames since the recording started
        bool incoming = true;
        std::string bytes;  // the whole packet, length word first
        int line = 0;       // line in the file it was read from (0 when not read)
        int Id() const;     // the identifier word (unsigned)
    };

    // The header line and one entry line (no newline).
    static std::string HeaderLine();
    static std::string EntryLine(const Entry& entry);

    // Parses one entry line; false with a reason. Checks that the fields agree with each other
    // and with the packet's own length word.
    static bool ParseEntry(const std::string& line, Entry* out, std::string* error);

    // Reads a recording. False (with the reason in *error) when the file cannot be read or is not
    // a recording of this version; bad lines are skipped, each reported in *problems as
    // "FILE:LINE: reason" (truncated last lines, hand edits, incoming frames going backwards).
    static bool Load(const std::string& path, std::vector<Entry>* entries, std::vector<std::string>* problems,
                     std::string* error);
};
