// The scripts' analytics wrapper and its custom-event parsing.
#include "GameClient/sdk/CMyTalkingData.h"

#include "GameClient/sdk/talkingdata/TDCCAccount.h"
#include "GameClient/sdk/talkingdata/TDCCItem.h"
#include "GameClient/sdk/talkingdata/TDCCMission.h"
#include "GameClient/sdk/talkingdata/TDCCVirtualCurrency.h"
#include "engine/base/Log.h"

// Forwards the scripts' analytics reports to the kit through this one shared object. Account
// reports go through the stored account pointer, so setAccount must come first or they are logged
// and dropped. Payment, item and mission reports call the kit's static functions and need no
// account here. Custom events are split into items, paired into a map and sent only when each key
// has a value.
CMyTalkingData g_myTalkingData;

namespace {
const char* const kTag = "analytics";
inline const char* orEmpty(const char* text) {
    return text ? text : "";
}
}  // namespace

CMyTalkingData::CMyTalkingData(const char* accountId) {
    setAccount(accountId);
}

void CMyTalkingData::setAccount(const char* accountId) {
    m_pAccount = TDCCAccount::setAccount(accountId);
}

// The shared gate of the account setters: each passes its own name for the log line and makes its
// kit call only when the result is not null.
TDCCAccount* CMyTalkingData::__Account(const char* call) const {
    if (!m_pAccount) ENGINE_LOGW(kTag, "CMyTalkingData::%s: no account set, not reported", call);
    return m_pAccount;
}

void CMyTalkingData::setAccountName(const char* name) {
    if (TDCCAccount* account = __Account("setAccountName")) account->setAccountName(name);
}

void CMyTalkingData::setAccountType(int type) {
    // The number is cast without a range check, so scripts should pass the kAccount values from
    // the header.
    if (TDCCAccount* account = __Account("setAccountType"))
        account->setAccountType(static_cast<TDCCAccount::TDCCAccountType>(type));
}

void CMyTalkingData::setLevel(int level) {
    if (TDCCAccount* account = __Account("setLevel")) account->setLevel(level);
}

void CMyTalkingData::setGender(int gender) {
    if (TDCCAccount* account = __Account("setGender"))
        account->setGender(static_cast<TDCCAccount::TDCCGender>(gender));
}

void CMyTalkingData::setAge(int age) {
    if (TDCCAccount* account = __Account("setAge")) account->setAge(age);
}

void CMyTalkingData::setGameServer(const char* server) {
    if (TDCCAccount* account = __Account("setGameServer")) account->setGameServer(server);
}

void CMyTalkingData::onChargeRequest(const char* orderId, const char* iapId, double currencyAmount,
                                     const char* currencyType, double virtualCurrencyAmount,
                                     const char* paymentType) {
    TDCCVirtualCurrency::onChargeRequest(orderId, iapId, currencyAmount, currencyType, virtualCurrencyAmount,
                                         paymentType);
}

void CMyTalkingData::onChargeSuccess(const char* orderId) {
    TDCCVirtualCurrency::onChargeSuccess(orderId);
}

void CMyTalkingData::onReward(double virtualCurrencyAmount, const char* reason) {
    TDCCVirtualCurrency::onReward(virtualCurrencyAmount, reason);
}

void CMyTalkingData::onPurchase(const char* item, int number, int price) {
    TDCCItem::onPurchase(item, number, static_cast<double>(price));
}

void CMyTalkingData::onUse(const char* item, int number) {
    TDCCItem::onUse(item, number);
}

void CMyTalkingData::onBegin(const char* missionId) {
    TDCCMission::onBegin(missionId);
}

void CMyTalkingData::onCompleted(const char* missionId) {
    TDCCMission::onCompleted(missionId);
}

void CMyTalkingData::onFailed(const char* missionId, const char* cause) {
    TDCCMission::onFailed(missionId, cause);
}

// "a,1,b,2" gives four items and "a,1," gives two. Empty items between commas are kept, so
// "a,,b,2" still pairs a with an empty value; "," alone gives one empty item.
std::vector<std::string> CMyTalkingData::splitEventText(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            // Only what follows a comma counts: a text without any comma has no items.
            if (start > 0) items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, comma - start));
        // Stops before a final comma could add an empty item, which would make the count odd and
        // get the event refused by onEvent.
        if (comma + 1 == text.size()) break;
        start = comma + 1;
    }
    return items;
}

// Null arguments become empty text first, so the split and the log lines have strings to work
// with.
void CMyTalkingData::onEvent(const char* eventId, const char* text) {
    eventId = orEmpty(eventId);
    std::vector<std::string> items = splitEventText(orEmpty(text));
    EventParamMap map;
    // Written as i + 1 < size because size - 1 would wrap around on an empty list. With three
    // items only the first pair is taken.
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        // insert leaves an existing key alone, so "a,1,a,2" reports a as 1, though both pairs are
        // logged.
        map.insert({items[i], items[i + 1]});
        ENGINE_LOGI(kTag, "Event Statistics-----------key :%s ,value: %s", items[i].c_str(),
                    items[i + 1].c_str());
    }
    // Checked after the loop, so the complete pairs are already in the log when the event is
    // refused. An odd count means at least one item, which is what makes back() valid here.
    if (items.size() % 2 != 0) {
        ENGINE_LOGW(kTag,
                    "event %s not reported: its text has an odd number of items (%zu), \"%s\" has no value",
                    eventId, items.size(), items.back().c_str());
        return;
    }
    TDCCTalkingDataGA::onEvent(eventId, &map);
    ENGINE_LOGI(kTag, "EventId: %s", eventId);
}
