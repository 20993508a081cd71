// The analytics stand-in's account reports.
#include "GameClient/sdk/talkingdata/TDCCAccount.h"

#include <map>
#include <memory>

#include "GameClient/sdk/talkingdata/TDCCTalkingDataGA.h"
#include "GameClient/sdk/talkingdata/TDReportLog.h"
#include "engine/base/Log.h"

// Keeps one account object per id and turns each accepted account call into a line of the report
// log. setAccount() finds or makes the object and returns a pointer that the static map owns, so
// callers must not delete it. The setters store nothing in the object: each asks
// TDCCTalkingDataGA::accepts() first, then appends a line that starts with the account id. A null
// id gives null.
TDCCAccount* TDCCAccount::setAccount(const char* accountId) {
    if (!accountId) {
        ENGINE_LOGE("analytics", "TDCCAccount::setAccount: no account id");
        return nullptr;
    }
    static std::map<std::string, std::unique_ptr<TDCCAccount>> s_accounts;
    // An unknown id inserts an empty pointer, filled on the next line; a known id yields the
    // existing object, so setAccount("a") twice returns the same pointer.
    std::unique_ptr<TDCCAccount>& account = s_accounts[accountId];
    if (!account) account.reset(new TDCCAccount(accountId));
    // Only the report depends on this test; the account is returned either way.
    if (TDCCTalkingDataGA::accepts("TDCCAccount.setAccount"))
        TDReportLog::append(TDReportLine("TDCCAccount.setAccount").text("accountId", accountId));
    return account.get();
}

namespace {
// Starts a setter's line with the id. The result is a value of its own, built before the temporary
// line ends, so callers can chain their field onto it.
TDReportLine accountLine(const char* call, const std::string& id) {
    return std::move(TDReportLine(call).text("accountId", id.c_str()));
}
}  // namespace

void TDCCAccount::setAccountName(const char* accountName) {
    if (!TDCCTalkingDataGA::accepts("TDCCAccount.setAccountName")) return;
    TDReportLog::append(
        accountLine("TDCCAccount.setAccountName", m_strAccountId).text("accountName", accountName));
}

void TDCCAccount::setAccountType(TDCCAccountType accountType) {
    if (!TDCCTalkingDataGA::accepts("TDCCAccount.setAccountType")) return;
    // The enum value is reported as its number.
    TDReportLog::append(
        accountLine("TDCCAccount.setAccountType", m_strAccountId).integer("accountType", accountType));
}

void TDCCAccount::setLevel(int level) {
    if (!TDCCTalkingDataGA::accepts("TDCCAccount.setLevel")) return;
    TDReportLog::append(accountLine("TDCCAccount.setLevel", m_strAccountId).integer("level", level));
}

void TDCCAccount::setGender(TDCCGender gender) {
    if (!TDCCTalkingDataGA::accepts("TDCCAccount.setGender")) return;
    TDReportLog::append(accountLine("TDCCAccount.setGender", m_strAccountId).integer("gender", gender));
}

void TDCCAccount::setAge(int age) {
    if (!TDCCTalkingDataGA::accepts("TDCCAccount.setAge")) return;
    TDReportLog::append(accountLine("TDCCAccount.setAge", m_strAccountId).integer("age", age));
}

void TDCCAccount::setGameServer(const char* gameServer) {
    if (!TDCCTalkingDataGA::accepts("TDCCAccount.setGameServer")) return;
    TDReportLog::append(
        accountLine("TDCCAccount.setGameServer", m_strAccountId).text("gameServer", gameServer));
}
