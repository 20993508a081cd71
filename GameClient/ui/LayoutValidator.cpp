// Validation of layout elements against the element table. Messages name the element and the
// attribute; the diagnostics add the file and the element's line.
#include "GameClient/ui/LayoutValidator.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GameClient/ui/LayoutDiagnostics.h"
#include "GameClient/ui/LayoutElementTable.h"
#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XGeneralWindow.h"
#include "engine/text/Utf8.h"

namespace {

// Values from the file go through shortened() first, so a very long one cannot flood a message. A
// null text becomes a pair of empty quotes.
std::string quoted(const char* text) {
    return "\"" + LayoutValidator::shortened(text) + "\"";
}

// The start of a message about one attribute ("<tag id=N>: attribute "name": "). Most attributes
// are fine, so the text is only made when a message is.
struct AttributeSubject {
    // Both pointers are borrowed, so a subject must not outlive the element and rule it was made
    // from; checkValue keeps it on the stack.
    const TiXmlElement* element;
    const char* name;
    std::string text() const {
        return LayoutValidator::describe(element) + ": attribute " + quoted(name) + ": ";
    }
};
// Only the first + of a message uses these two overloads. They yield a std::string, and the rest
// of the chain is ordinary string concatenation.
std::string operator+(const AttributeSubject& who, const std::string& rest) {
    return who.text() + rest;
}
std::string operator+(const AttributeSubject& who, const char* rest) {
    return who.text() + rest;
}

// Checks one present attribute's value. Returns false for a fatal problem.
bool checkValue(const TiXmlElement* element, const LayoutAttributeSpec& rule, const char* value,
                LayoutDiagnostics& diag) {
    // Costs two pointer copies; the text is built at the first + of a message, or for a folder's
    // own checker.
    const AttributeSubject who{element, rule.name};
    switch (rule.type) {
        case LayoutValueType::Int: {
            int v = 0;
            LayoutValues::Result r = LayoutValues::readInt(value, &v);
            // An unreadable value gets this message alone; the test for a positive number is made
            // only on one that could be read.
            if (r == LayoutValues::kUnreadable) {
                diag.reportElement(element, who + quoted(value) + " is not a decimal integer");
            } else if ((rule.flags & kLayoutPositive) && v <= 0) {
                diag.reportElement(element, who + quoted(value) + " must be greater than 0");
            }
            return true;
        }
        case LayoutValueType::Double: {
            double v = 0;
            LayoutValues::Result r = LayoutValues::readDouble(value, &v);
            if (r == LayoutValues::kUnreadable) {
                // Written as !(v > 0) and not v <= 0 because both comparisons are false for a NaN,
                // and this form rejects it.
                diag.reportElement(element, who + quoted(value) + " is not a decimal number");
            } else if ((rule.flags & kLayoutPositive) && !(v > 0)) {
                diag.reportElement(element, who + quoted(value) + " must be greater than 0");
            }
            return true;
        }
        case LayoutValueType::Rect:
        case LayoutValueType::Size:
        case LayoutValueType::Point: {
            float f[4] = {0, 0, 0, 0};
            // The three types share one reader and differ in how many numbers they need: 4 for a
            // rectangle, 2 for a size or point. Only the form is judged here; limits on the
            // numbers are the business of the checks for particular elements.
            int count = rule.type == LayoutValueType::Rect ? 4 : 2;
            if (LayoutValues::readFloats(value, f, count) == LayoutValues::kUnreadable) {
                const char* form = rule.type == LayoutValueType::Rect   ? "\"x,y,width,height\""
                                   : rule.type == LayoutValueType::Size ? "\"width,height\""
                                                                        : "\"x,y\"";
                diag.reportElement(element, who + quoted(value) + " is not of the form " + form);
            }
            return true;
        }
        case LayoutValueType::Colour: {
            engine::Color3B c;
            if (LayoutValues::readColour(value, &c) == LayoutValues::kUnreadable)
                diag.reportElement(element, who + quoted(value) + " is not a colour \"r,g,b\" of 0-255");
            return true;
        }
        case LayoutValueType::Image: {
            if (!*value) return true;  // empty: no image
            if (diag.imageSize(value, nullptr)) return true;
            diag.reportElement(element, who + "image " + quoted(value) + " does not load");
            // The one place in this function that can return false. A missing image is reported
            // either way, but the element becomes unusable only when its rule says that the image
            // must load.
            return !(rule.flags & kLayoutMustLoad);
        }
        case LayoutValueType::ImageList: {
            std::vector<std::string> items;
            LayoutValues::readList(value, &items);
            // Each image that fails gets its own message, so one bad name does not hide the next.
            // The element stays usable.
            for (const std::string& item : items)
                if (!diag.imageSize(item.c_str(), nullptr))
                    diag.reportElement(element, who + "image " + quoted(item.c_str()) + " does not load");
            return true;
        }
        case LayoutValueType::File:
            // An empty name is accepted without asking for a file.
            if (*value && !diag.fileExists(value))
                diag.reportElement(element, who + "file " + quoted(value) + " not found");
            return true;
        case LayoutValueType::AnimationFile:
        case LayoutValueType::AnimationName:
        case LayoutValueType::AnimationState:
            // These types are understood only by the folder that added the element, so its
            // function does the work; without one the value is accepted. It takes a string, so
            // here the message prefix is built even when nothing is wrong.
            if (rule.check) rule.check(element, rule.type, value, who.text(), diag);
            return true;
        case LayoutValueType::Text:
        case LayoutValueType::List:
        case LayoutValueType::Presence:
            return true;
    }
    return true;
}

// `value`: the attribute's value, null when absent; `partner`: that of its requiredWith attribute.
bool checkAttribute(const TiXmlElement* element, const LayoutAttributeSpec& rule, const char* value,
                    const char* partner, LayoutDiagnostics& diag) {
    // Null means absent, so an attribute that is present but empty goes to the value check and
    // satisfies a requirement.
    if (value) return checkValue(element, rule, value, diag);
    if (rule.flags & kLayoutRequired) {
        diag.reportElement(element, LayoutValidator::describe(element) + ": missing required attribute " +
                                        quoted(rule.name));
        return false;
    }
    // `partner` is non-null exactly when the attribute named in `requiredWith` is present, even if
    // its value is empty.
    if ((rule.flags & kLayoutRequiredWith) && rule.requiredWith && partner) {
        diag.reportElement(element, LayoutValidator::describe(element) + ": missing attribute " +
                                        quoted(rule.name) + ", required with " + quoted(rule.requiredWith));
        return false;
    }
    return true;
}

// What an element rule checks, in the order it checks it (its own attributes, then the stock ones
// it does not override), with a table from attribute name to place, so that an element's attributes
// are read once and each finds its rule in one look-up.
struct RuleIndex {
    static constexpr size_t kNone = SIZE_MAX;
    // `checked`, `value` and `partner` run in parallel: index i in each describes the same rule
    // entry.
    std::vector<const LayoutAttributeSpec*> checked;
    std::vector<size_t> value;    // place of each one's value (its name's first place)
    std::vector<size_t> partner;  // place of each one's requiredWith attribute, or kNone
    std::unordered_map<std::string_view, size_t> byName;
    // The names again, in an open-addressed table keyed by the head and length element scopes
    // already hold for each attribute: a look-up hashes nothing.
    struct Slot {
        uint64_t head = 0;
        size_t length = 0;
        const char* name = nullptr;  // null: free
        size_t place = kNone;
    };
    std::vector<Slot> slots;
    size_t mask = 0;

    // The steps depend on each other: the own attributes go in first so that they hide stock ones
    // of the same name, the partners are resolved once all names have a place, and the slots are
    // filled last from the finished name table.
    explicit RuleIndex(const LayoutElementSpec& rule) {
        for (size_t i = 0; i < rule.attributeCount; ++i) add(rule.attributes[i]);
        if (rule.stockAttributes) {
            const LayoutElementSpec& stock = LayoutElementTable::stock();
            for (size_t i = 0; i < stock.attributeCount; ++i)
                if (!byName.count(stock.attributes[i].name)) add(stock.attributes[i]);
        }
        // An attribute's partner may stand later in the list or among the stock attributes, which
        // is why this is a separate pass. One outside both lists gets kNone, and check() then asks
        // the element directly.
        for (const LayoutAttributeSpec* a : checked) {
            auto it = a->requiredWith ? byName.find(a->requiredWith) : byName.end();
            partner.push_back(it == byName.end() ? kNone : it->second);
        }
        // The size is a power of two so that `mask` can replace a division, and at least twice the
        // number of names. A button has 9 own names and 7 stock ones left, 16 in all, so 8 doubles
        // to 16 and then to 32.
        size_t size = 8;
        while (size < 2 * byName.size()) size *= 2;
        slots.resize(size);
        mask = size - 1;
        for (const auto& named : byName) {
            Slot slot;
            slot.name = named.first.data();
            slot.head = LayoutValues::ElementScope::headOf(slot.name, &slot.length);
            slot.place = named.second;
            // Linear probing: a taken slot sends the entry on to the next one, wrapping at the
            // end. The names in byName are distinct, so there is no equal entry to look for.
            size_t i = slotOf(slot.head, slot.length);
            while (slots[i].name) i = (i + 1) & mask;
            slots[i] = slot;
        }
    }
    // emplace leaves an existing name alone and returns its place, while a new name gets the
    // current size of `checked`. The size must therefore be read before the entry is pushed.
    void add(const LayoutAttributeSpec& a) {
        // A name listed twice is checked twice against the value of the name, as before.
        value.push_back(byName.emplace(a.name, checked.size()).first->second);
        checked.push_back(&a);
    }
    // The product carries differences in the low bits up into the high ones, so the index is taken
    // from bit 40 upwards. place() and the constructor must both use this function, or entries
    // would be sought where they were not put.
    size_t slotOf(uint64_t head, size_t length) const {
        return static_cast<size_t>(((head ^ length) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    }
    size_t place(uint64_t head, size_t length, const char* name) const {
        // The loop ends because at least half of the slots are free, and a free slot means the
        // name is not in the table.
        for (size_t i = slotOf(head, length);; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (!slot.name) return kNone;
            // The head stands for the first 8 bytes, so a name of up to 8 is settled by head and
            // length alone. "fontsize" needs no memcmp, while "fontcolor" still compares its ninth
            // byte.
            if (slot.head == head && slot.length == length &&
                (length <= 8 || std::memcmp(slot.name + 8, name + 8, length - 8) == 0))
                return slot.place;
        }
    }
    // For names without a prepared head, such as those read straight from a TinyXML attribute.
    size_t place(const char* name) const {
        size_t length = 0;
        const uint64_t head = LayoutValues::ElementScope::headOf(name, &length);
        return place(head, length, name);
    }
};

// The rules are static tables; their indexes are made on first use and kept (never freed). Each
// thread remembers the few it used last, so most look-ups take no lock.
const RuleIndex& indexOf(const LayoutElementSpec& rule) {
    struct Seen {
        const LayoutElementSpec* rule;
        const RuleIndex* index;
    };
    constexpr size_t kSeen = 16;
    // A small ring for each thread. Free entries hold a null rule, which cannot equal the address
    // of a real one.
    thread_local Seen seen[kSeen] = {};
    thread_local size_t nextSeen = 0;
    for (const Seen& s : seen)
        if (s.rule == &rule) return *s.index;
    static std::mutex lock;
    // Never deleted, so the references handed out and the pointers in the rings stay valid until
    // the process ends. Holding each index through a unique_ptr keeps its address fixed when the
    // map grows.
    static auto* indexes = new std::unordered_map<const LayoutElementSpec*, std::unique_ptr<RuleIndex>>();
    std::lock_guard<std::mutex> hold(lock);
    // The bracket operator creates a null entry for a new rule, which the next line fills while
    // the lock is still held, so two threads cannot both build it.
    std::unique_ptr<RuleIndex>& index = (*indexes)[&rule];
    if (!index) index = std::make_unique<RuleIndex>(rule);
    seen[nextSeen] = Seen{&rule, index.get()};
    // Replaces the oldest entry once 16 rules are remembered; that rule is simply fetched from the
    // shared map again next time.
    nextSeen = (nextSeen + 1) % kSeen;
    return *index;
}

}  // namespace

// The limit applies to the text kept, so the result with its suffix can be longer. The length
// given is that of the whole text.
std::string LayoutValidator::shortened(const char* text) {
    if (!text) return std::string();
    const size_t length = std::strlen(text);
    if (length <= kMaxEchoedBytes) return text;
    // Cuts at a character boundary at or below the limit, so that a multi-byte character is not
    // split and the message stays valid UTF-8.
    const size_t cut = engine::utf8BoundaryAtOrBelow(text, length, kMaxEchoedBytes);
    return std::string(text, cut) + "... (" + std::to_string(length) + " bytes)";
}

// Gives a form like <label id=5>, or <label> without an id. A null element gives <>, so callers
// need no test of their own.
std::string LayoutValidator::describe(const TiXmlElement* element) {
    std::string text = "<";
    text += shortened(element ? element->Value() : nullptr);
    if (const char* id = element ? element->Attribute("id") : nullptr) {
        text += " id=";
        text += shortened(id);
    }
    text += ">";
    return text;
}

// Uses the same index as check(), so an attribute is warned about here exactly when check() has no
// rule for its name.
void LayoutValidator::warnUnread(const TiXmlElement* element, const LayoutElementSpec& rule,
                                 LayoutDiagnostics& diag) {
    if (!element) return;
    const RuleIndex& index = indexOf(rule);
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (!*a->Name() || index.place(a->Name()) == RuleIndex::kNone)
            diag.warnElement(element, describe(element) + ": attribute " + quoted(a->Name()) +
                                          " is not read by this kind of element");
}

// Collects the values by place and then applies the rules in their order, so messages follow the
// table and not the order in the file. False means that the element cannot be used; a problem that
// leaves it usable is reported but still gives true.
bool LayoutValidator::check(const TiXmlElement* element, const LayoutElementSpec& rule,
                            LayoutDiagnostics& diag) {
    if (!element) return false;
    const RuleIndex& index = indexOf(rule);
    // The element's attributes, read once into the rule's places (the first of a repeated name).
    constexpr size_t kOnStack = 32;
    const char* onStack[kOnStack];
    std::vector<const char*> onHeap;
    const char** values = onStack;
    // The stack array covers rules of up to 32 entries, which spares an allocation for each
    // element; the largest widget rule built in, `edit`, has 14 own and 8 stock ones. A longer
    // rule uses the vector.
    if (index.checked.size() > kOnStack) {
        onHeap.assign(index.checked.size(), nullptr);
        values = onHeap.data();
    } else {
        std::fill(onStack, onStack + index.checked.size(), nullptr);
    }
    // When a scope already holds this element's attributes, their heads and lengths are reused.
    // Otherwise the attributes are walked and each name is measured; both ways fill `values`
    // alike.
    if (const LayoutValues::ElementScope* scope = LayoutValues::ElementScope::of(element)) {
        for (size_t k = 0; k < scope->count(); ++k) {
            const LayoutValues::ElementScope::Entry& a = scope->entry(k);
            const size_t place = index.place(a.head, a.length, a.name);
            // The test for null keeps the first value when a name occurs again.
            if (place != RuleIndex::kNone && !values[place]) values[place] = a.value;
        }
    } else {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            const size_t place = index.place(a->Name());
            if (place != RuleIndex::kNone && !values[place]) values[place] = a->Value();
        }
    }
    bool usable = true;
    for (size_t i = 0; i < index.checked.size(); ++i) {
        const LayoutAttributeSpec& a = *index.checked[i];
        const char* partner = nullptr;
        // The index usually knows the partner's place. The fallback serves a `requiredWith` name
        // that is no attribute of the rule.
        if (a.requiredWith)
            partner = index.partner[i] != RuleIndex::kNone ? values[index.partner[i]]
                                                           : element->Attribute(a.requiredWith);
        // The call stands on the left of && so that it runs even after an earlier failure. Swapped
        // round, the first unusable attribute would silence the messages for the rest.
        usable = checkAttribute(element, a, values[index.value[i]], partner, diag) && usable;
    }
    return usable;
}

// Adds to the table's rules the one they cannot express: either `rect` or a loadable `src` has to
// be there.
bool LayoutValidator::checkMainWindow(const TiXmlElement* element, LayoutDiagnostics& diag) {
    if (!element) return false;
    bool usable = check(element, LayoutElementTable::mainWindow(), diag);
    if (!element->Attribute("rect")) {
        const char* src = element->Attribute("src");
        // The size then comes from the background image; without one the screen has no size.
        if (!src || !*src || !diag.imageSize(src, nullptr))
            diag.reportElement(
                element, describe(element) + ": no \"rect\" and no background image to take the size from");
    }
    // A screen without a size has been counted as a problem, but the result is still that of
    // check().
    return usable;
}

// A single piece is enough. A screen with only `left` is thus checked as a general window and gets
// messages for the pieces it lacks, instead of passing as a main window with an unread attribute.
bool LayoutValidator::isGeneralWindowElement(const TiXmlElement* element) {
    if (!element) return false;
    const char* const* pieces = LayoutElementTable::generalWindowPieces();
    for (int i = 0; i < 9; ++i)
        if (element->Attribute(pieces[i])) return true;
    return false;
}

bool LayoutValidator::checkGeneralWindow(const TiXmlElement* element, LayoutDiagnostics& diag) {
    if (!element) return false;
    // Stops here when something required is missing, because the steps below read `rect`, `src`
    // and the nine pieces without testing for them.
    if (!check(element, LayoutElementTable::generalWindow(), diag)) return false;
    engine::Size image;
    if (!diag.imageSize(element->Attribute("src"), &image)) return false;  // already reported
    engine::Rect rect;
    LayoutValues::rectAttribute(element, "rect", &rect);
    bool usable = true;
    // The limits are written as what must hold and then negated, so a NaN side is rejected too.
    // Sizes of 0 and of exactly the maximum pass.
    if (!(rect.size.width >= 0 && rect.size.width <= kMaxGeneralWindowSide && rect.size.height >= 0 &&
          rect.size.height <= kMaxGeneralWindowSide)) {
        diag.reportElement(element, describe(element) + ": attribute \"rect\": window size must be 0 to " +
                                        std::to_string(kMaxGeneralWindowSide));
        usable = false;
    }
    const char* const* pieces = LayoutElementTable::generalWindowPieces();
    engine::Rect piece[9];
    // Does not stop at a bad piece, so one run reports all the wrong ones among the nine.
    for (int i = 0; i < 9; ++i) {
        LayoutValues::rectAttribute(element, pieces[i], &piece[i]);
        const engine::Rect& p = piece[i];
        const int x = LayoutValues::truncate(p.origin.x), y = LayoutValues::truncate(p.origin.y);
        const int w = LayoutValues::truncate(p.size.width), h = LayoutValues::truncate(p.size.height);
        // A piece may touch the image's edge: on a 32x32 image "16,0,16,16" ends at 32 and passes,
        // while "24,0,16,16" would end at 40 and is reported.
        if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > image.width || y + h > image.height) {
            diag.reportElement(element, describe(element) + ": attribute " + quoted(pieces[i]) + ": piece " +
                                            quoted(element->Attribute(pieces[i])) +
                                            " is not an area inside the " +
                                            std::to_string(LayoutValues::truncate(image.width)) + "x" +
                                            std::to_string(LayoutValues::truncate(image.height)) + " image");
            usable = false;
        }
    }
    // Tiles are counted only when the window size and the pieces have passed, so the count is not
    // asked for pieces without an area.
    if (usable) {
        const int64_t tiles = XGeneralWindow::CountBackgroundTiles(rect.size, image, piece);
        // A negative count is treated like one over the limit. The limit keeps a large window with
        // tiny pieces from needing a huge number of tiles.
        if (tiles < 0 || tiles > kMaxBackgroundTiles) {
            diag.reportElement(element, describe(element) + ": the background would need more than " +
                                            std::to_string(kMaxBackgroundTiles) + " tiles");
            usable = false;
        }
    }
    return usable;
}
