// Analytics kit (desktop stand-in of the vendor's native interface): the player's account. The kit
// owns every account object for its whole life; setAccount returns the same object for the same id.
// Each call is reported as one line (TDReportLog). Main thread.
#pragma once

#include <string>

// The kit's account types and genders; the scripts' wrapper offers the same values.
struct TDCCAccountKinds {
    enum TDCCAccountType {
        kAccountAnonymous = 0,
        kAccountRegistered = 1,
        kAccountSianWeibo = 2,
        kAccountQQ = 3,
        kAccountTencentWeibo = 4,
        kAccountND91 = 5,
        kAccountType1 = 11,
        kAccountType2 = 12,
        kAccountType3 = 13,
        kAccountType4 = 14,
        kAccountType5 = 15,
        kAccountType6 = 16,
        kAccountType7 = 17,
        kAccountType8 = 18,
        kAccountType9 = 19,
        kAccountType10 = 20,
    };
    enum TDCCGender { kGenderUnknown = 0, kGenderMale = 1, kGenderFemale = 2 };
};

class TDCCAccount : public TDCCAccountKinds {
public:
    // The account of `accountId` (made on first use, owned by the kit); null for a null id.
    static TDCCAccount* setAccount(const char* accountId);

    void setAccountName(const char* accountName);
    void setAccountType(TDCCAccountType accountType);
    void setLevel(int level);
    void setGender(TDCCGender gender);
    void setAge(int age);
    void setGameServer(const char* gameServer);

    const std::string& accountId() const { return m_strAccountId; }

private:
    explicit TDCCAccount(const std::string& accountId) : m_strAccountId(accountId) {}
    std::string m_strAccountId;
};
