// The client's game connection as the net suites use it: the global socket manager with the global
// socket sink attached, made fresh for each test and closed after it, with nothing left queued for
// the next test and the game parameters (server address, reconnect limits) as they were.
#pragma once

#include <gtest/gtest.h>

#include "GameClient/shell/SGameParameter.h"

class CSocketManager;

class ClientSocketFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static CSocketManager& manager();

private:
    SGameParameter m_savedParameters;
};
