// CMyTalkingData: the scripts' analytics wrapper over the analytics kit (GameClient/sdk/talkingdata):
// account, payment, item and mission reports pass straight through; custom events turn a
// comma-separated "key,value,key,value" text into the kit's parameter map. One instance,
// g_myTalkingData. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "GameClient/sdk/talkingdata/TDCCAccount.h"
#include "GameClient/sdk/talkingdata/TDCCTalkingDataGA.h"

// The kit's account types and genders (kAccountQQ, kGenderMale, ...) are the scripts' constants too.
class CMyTalkingData : public TDCCAccountKinds {
public:
    CMyTalkingData() = default;
    // With the kit's account of `accountId`.
    explicit CMyTalkingData(const char* accountId);
    virtual ~CMyTalkingData() = default;

    // The kit's account of `accountId` becomes this wrapper's (not owned).
    void setAccount(const char* accountId);
    // Account reports: without an account set they are refused with a log line.
    void setAccountName(const char* name);
    void setAccountType(int type);
    void setLevel(int level);
    void setGender(int gender);
    void setAge(int age);
    void setGameServer(const char* server);

    void onChargeRequest(const char* orderId, const char* iapId, double currencyAmount,
                         const char* currencyType, double virtualCurrencyAmount, const char* paymentType);
    void onChargeSuccess(const char* orderId);
    void onReward(double virtualCurrencyAmount, const char* reason);
    // The price goes to the kit as a double.
    void onPurchase(const char* item, int number, int price);
    void onUse(const char* item, int number);
    void onBegin(const char* missionId);
    void onCompleted(const char* missionId);
    void onFailed(const char* missionId, const char* cause);
    // Reports event `eventId` with the pairs of `text` ("key,value,..."; the first value of a key
    // wins). Text without a comma reports no pairs. An odd item count reports nothing (logged).
    void onEvent(const char* eventId, const char* text);

    // The items of a custom event's text: split at commas, a comma at the very end closing the
    // list, and a text without any comma giving none.
    static std::vector<std::string> splitEventText(const std::string& text);

    TDCCAccount* account() const { return m_pAccount; }

private:
    // The account, or null with a log line naming `call`.
    TDCCAccount* __Account(const char* call) const;

    TDCCAccount* m_pAccount = nullptr;  // the kit's; never freed here
};

extern CMyTalkingData g_myTalkingData;
