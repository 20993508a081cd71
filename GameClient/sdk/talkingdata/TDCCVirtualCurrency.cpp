// The analytics stand-in's payment reports.
#include "GameClient/sdk/talkingdata/TDCCVirtualCurrency.h"

#include "GameClient/sdk/talkingdata/TDCCTalkingDataGA.h"
#include "GameClient/sdk/talkingdata/TDReportLog.h"

// Writes payment requests, payment successes and rewards as report lines. A success carries only
// its order id, so a reader of the file has to join it to the request with the same orderId to
// learn the amounts; no request is remembered here. Each method asks accepts before building its
// line, since a line takes its sequence number on construction. Amounts go through number, so a
// NaN or infinite amount becomes null and the rest of the line is still reported.
void TDCCVirtualCurrency::onChargeRequest(const char* orderId, const char* iapId, double currencyAmount,
                                          const char* currencyType, double virtualCurrencyAmount,
                                          const char* paymentType) {
    if (!TDCCTalkingDataGA::accepts("TDCCVirtualCurrency.onChargeRequest")) return;
    TDReportLog::append(TDReportLine("TDCCVirtualCurrency.onChargeRequest")
                            .text("orderId", orderId)
                            .text("iapId", iapId)
                            .number("currencyAmount", currencyAmount)
                            .text("currencyType", currencyType)
                            .number("virtualCurrencyAmount", virtualCurrencyAmount)
                            .text("paymentType", paymentType));
}

void TDCCVirtualCurrency::onChargeSuccess(const char* orderId) {
    if (!TDCCTalkingDataGA::accepts("TDCCVirtualCurrency.onChargeSuccess")) return;
    TDReportLog::append(TDReportLine("TDCCVirtualCurrency.onChargeSuccess").text("orderId", orderId));
}

void TDCCVirtualCurrency::onReward(double virtualCurrencyAmount, const char* reason) {
    if (!TDCCTalkingDataGA::accepts("TDCCVirtualCurrency.onReward")) return;
    TDReportLog::append(TDReportLine("TDCCVirtualCurrency.onReward")
                            .number("virtualCurrencyAmount", virtualCurrencyAmount)
                            .text("reason", reason));
}
