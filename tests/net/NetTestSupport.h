// Helpers of the net suites: packet building, a notification probe that records what observers
// see in g_dataArchive during a post, and the frame step.
#pragma once

#include <sys/ioctl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameClient/net/CDataArchive.h"
#include "engine/base/Ref.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "support/LoopbackServer.h"

namespace nettest {

using Bytes = std::vector<uint8_t>;

// A packet: length word (counting itself), identifier, body.
inline Bytes packet(uint16_t id, const Bytes& body = {}) {
    size_t total = 4 + body.size();
    Bytes out = {static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total), static_cast<uint8_t>(id >> 8),
                 static_cast<uint8_t>(id)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One frame of the director at the fixed test step.
inline void stepFrame() {
    engine::Director::instance().stepFrame(1.0f / 60.0f);
}

// Observes one notification name; records the object and the archive as seen during each post.
class Probe : public engine::Ref {
public:
    explicit Probe(const std::string& name) : m_name(name) {
        engine::NotificationCenter::instance().addObserver(this, callfuncO_selector(Probe::onPost), name,
                                                           nullptr);
    }
    ~Probe() override { engine::NotificationCenter::instance().removeObserver(this, m_name); }

    struct Seen {
        engine::Ref* object;
        Bytes archive;
        int cursor;
    };
    std::vector<Seen> seen;

    void onPost(engine::Ref* object) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(g_dataArchive.getDataBuffer());
        seen.push_back(
            {object, p ? Bytes(p, p + g_dataArchive.GetSize()) : Bytes(), g_dataArchive.GetBufferOffset()});
    }

private:
    std::string m_name;
};

// True when descriptor `fd` has no unread bytes in its kernel queue.
inline bool drained(int fd) {
    int pending = 0;
    return ioctl(fd, FIONREAD, &pending) == 0 && pending == 0;
}

}  // namespace nettest
