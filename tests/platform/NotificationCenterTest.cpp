// Notifications: object filters, duplicates, removal and addition during a post, script observers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/NotificationCenter.h"
#include "support/DirectorFixture.h"
#include "support/RecordingScriptEngine.h"

using namespace engine;

namespace {

// Writes its name to a log shared with the other observers, so the log shows the order of calls
// across all of them. The log is borrowed and must outlive the observer.
class Observer : public Ref {
public:
    Observer(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    std::function<void()> hook;
    std::vector<Ref*> objects;
    void onNotice(Ref* object) {
        m_log->push_back(m_name);
        objects.push_back(object);
        // Runs after the call is logged, so a test can change the registrations in the middle of a
        // post.
        if (hook) hook();
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

class NotificationCenterTest : public DirectorFixture {
protected:
    NotificationCenter& center() { return NotificationCenter::instance(); }
    // Declared before the observers that point to it, so it is destroyed after them.
    std::vector<std::string> log;
    Observer a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
    Observer sender{&log, "sender"};
};

TEST_F(NotificationCenterTest, ObjectFilterAndDuplicates) {
    // A null filter accepts a post with any object, or with none.
    center().addObserver(&a, callfuncO_selector(Observer::onNotice), "103", nullptr);
    center().addObserver(&a, callfuncO_selector(Observer::onNotice), "103", nullptr);  // ignored
    // `b` hears only posts that carry `sender`.
    center().addObserver(&b, callfuncO_selector(Observer::onNotice), "103", &sender);
    // Reaches `a` alone; the next post reaches `a` and then `b`, and "other" has no observer. That
    // gives a, a, b.
    center().postNotification("103");
    center().postNotification("103", &sender);
    center().postNotification("other", &sender);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"}));
    EXPECT_EQ(a.objects, (std::vector<Ref*>{nullptr, &sender}));
    // The return value is the number removed: 1 proves the duplicate was never stored, and the
    // second call finds nothing.
    EXPECT_EQ(center().removeAllObservers(&a), 1);
    EXPECT_EQ(center().removeAllObservers(&a), 0);
}

TEST_F(NotificationCenterTest, RemovalAndAdditionDuringAPost) {
    for (Observer* o : {&a, &b, &c})
        center().addObserver(o, callfuncO_selector(Observer::onNotice), "sendError", nullptr);
    // `a` removes itself and `b` (still to come in this post), and adds `sender`.
    a.hook = [&] {
        // `a` is removed while its own callback runs. The post must go on to `c` without skipping
        // it.
        center().removeObserver(&a, "sendError");
        center().removeObserver(&b, "sendError");
        center().addObserver(&sender, callfuncO_selector(Observer::onNotice), "sendError", nullptr);
    };
    center().postNotification("sendError");
    // `b` is gone before its turn, and `sender`, added during the post, has to wait for the next
    // one.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    log.clear();
    center().postNotification("sendError");
    // `a` is no longer registered, so its hook does not run again and `sender` is not added twice.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "sender"}));
    EXPECT_EQ(center().observerCount(), 2u);
}

TEST_F(NotificationCenterTest, ScriptObserversGoThroughTheEngineWhichGetsTheHandlerBack) {
    // Nothing passes this object to the center; creating it is enough for script calls to be
    // recorded.
    RecordingScriptEngine script;
    center().registerScriptObserver(&a, 31, "unlogin");
    center().registerScriptObserver(&a, 32, "unlogin");  // same target and name: ignored
    EXPECT_EQ(center().getObserverHandlerByName("unlogin"), 31);
    // 0 means that no script handler has the name.
    EXPECT_EQ(center().getObserverHandlerByName("nothing"), 0);
    center().postNotification("unlogin", &sender);
    // Stops on a wrong count, because `calls[0]` is read next.
    ASSERT_EQ(script.count("notification"), 1);
    EXPECT_EQ(script.calls[0].handler, 31);
    EXPECT_EQ(script.calls[0].text, "unlogin");
    EXPECT_EQ(script.calls[0].subject, &sender);
    center().unregisterScriptObserver(&a, "unlogin");
    // Unregistering hands the handler to the engine for removal exactly once.
    EXPECT_EQ(script.count("remove"), 1);
    center().postNotification("unlogin");
    // Still 1: the second post finds no observer.
    EXPECT_EQ(script.count("notification"), 1);
}

}  // namespace
