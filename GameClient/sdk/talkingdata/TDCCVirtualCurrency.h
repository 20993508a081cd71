// Analytics kit (desktop stand-in): payments and rewards in the game's currency. Main thread.
#pragma once

class TDCCVirtualCurrency {
public:
    static void onChargeRequest(const char* orderId, const char* iapId, double currencyAmount,
                                const char* currencyType, double virtualCurrencyAmount,
                                const char* paymentType);
    static void onChargeSuccess(const char* orderId);
    static void onReward(double virtualCurrencyAmount, const char* reason);
};
