// Polling file watcher (see FileWatcher.h).
#include "FileWatcher.h"

#include <dirent.h>
#include <sys/stat.h>

// Takes a first snapshot of matching files as the baseline, so it must run before polling. Each
// poll scans the tree again and compares it with the baseline, while changes that have not settled
// wait in a second map. Calling it again drops both maps and starts over.
void FileWatcher::watch(const std::string& root, const std::vector<std::string>& suffixes) {
    m_root = root;
    while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
    m_suffixes = suffixes;
    m_known.clear();
    m_pending.clear();
    scan(m_root, &m_known, 0);
}

void FileWatcher::scan(const std::string& folder, std::map<std::string, Signature>* out, int depth) const {
    if (depth > 16) return;  // a link loop
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name[0] == '.') continue;
        std::string path = folder + "/" + name;
        struct stat info;
        // stat follows symbolic links, so linked folders are entered too and only the depth limit
        // ends a cycle.
        if (stat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            scan(path, out, depth + 1);
            continue;
        }
        if (!S_ISREG(info.st_mode)) continue;
        bool wanted = false;
        for (const std::string& suffix : m_suffixes)
            wanted |= name.size() >= suffix.size() &&
                      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (!wanted) continue;
        Signature s;
        s.size = static_cast<long long>(info.st_size);
        s.mtimeNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
        (*out)[path] = s;
    }
    closedir(dir);
}

void FileWatcher::poll(std::vector<std::string>* changed, std::vector<std::string>* deleted, bool settle) {
    changed->clear();
    deleted->clear();
    std::map<std::string, Signature> now;
    scan(m_root, &now, 0);
    // Deletions skip settling; leaving the baseline here is what keeps them from being reported
    // twice.
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (!now.count(it->first)) {
            deleted->push_back(it->first);
            m_pending.erase(it->first);
            it = m_known.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& file : now) {
        auto known = m_known.find(file.first);
        // A file back at its baseline size and time loses its pending entry, so it must settle
        // afresh if it changes again.
        if (known != m_known.end() && known->second == file.second) {
            m_pending.erase(file.first);
            continue;
        }
        auto pending = m_pending.find(file.first);
        // With settling, a file known at size 10 and seen at 20, 30 and 30 is reported on the
        // third poll, the first to match the one before.
        if (!settle || (pending != m_pending.end() && pending->second == file.second)) {
            changed->push_back(file.first);
            // Moving the baseline to the reported signature stops the next poll from reporting the
            // same change.
            m_known[file.first] = file.second;
            m_pending.erase(file.first);
        } else {
            m_pending[file.first] = file.second;  // still moving: look again next time
        }
    }
}
