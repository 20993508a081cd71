/*
 * Puts the process-wide socket manager and sink into a known state around each test. SetUp copies
 * the game parameters before a test can change them, then closes, recreates and attaches; TearDown
 * closes, drains the queue, resets the sink and writes the copy back.
 */
#include "support/ClientSocketFixture.h"

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/shell/CGameParameter.h"
#include "GameClient/shell/CGlobalClient.h"
#include "engine/platform/Director.h"

CSocketManager& ClientSocketFixture::manager() {
    return g_GlobalClient.m_SocketManager;
}

void ClientSocketFixture::SetUp() {
    m_savedParameters = g_GameParameter.GetParameter();
    engine::Director::instance().resetForTests();
    g_ClientSocketSink.resetForTests();
    manager().Close();
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(manager().Create());
    ASSERT_TRUE(g_ClientSocketSink.Create());
    manager().SetClientSocketSink(&g_ClientSocketSink);
}

void ClientSocketFixture::TearDown() {
    manager().Close();
    // Deliver nothing left over into the next test.
    while (manager().GetPendingPacketCount() > 0) manager().update(0);
    g_ClientSocketSink.resetForTests();
    // Assigns through the returned reference, so the global parameters themselves are restored.
    g_GameParameter.GetParameter() = m_savedParameters;
    engine::Director::instance().resetForTests();
}
