// --watch: finds changed files under a folder by polling their size and modification time. A
// change is reported once the file has kept the same size and time for one whole poll, so a file
// still being saved is not taken half written; a deleted file is reported once.
#pragma once

#include <map>
#include <string>
#include <vector>

class FileWatcher {
public:
    // Watches the files under `root` (recursively) whose names end in one of `suffixes`. What is
    // there now is the starting point.
    void watch(const std::string& root, const std::vector<std::string>& suffixes);
    // Files changed (or new) and deleted since the last poll, each reported once. `settle`: a
    // change is reported only when the next poll finds the file as it was (false: at once, for a
    // reload asked for by hand).
    void poll(std::vector<std::string>* changed, std::vector<std::string>* deleted, bool settle = true);

private:
    struct Signature {
        long long size = -1;
        long long mtimeNs = 0;
        bool operator==(const Signature& o) const { return size == o.size && mtimeNs == o.mtimeNs; }
        bool operator!=(const Signature& o) const { return !(*this == o); }
    };
    void scan(const std::string& folder, std::map<std::string, Signature>* out, int depth) const;

    std::string m_root;
    std::vector<std::string> m_suffixes;
    std::map<std::string, Signature> m_known;    // what was last reported (or found at the start)
    std::map<std::string, Signature> m_pending;  // changed, waiting to settle
};
