// The analytics stand-in's item reports.
#include "GameClient/sdk/talkingdata/TDCCItem.h"

#include "GameClient/sdk/talkingdata/TDCCTalkingDataGA.h"
#include "GameClient/sdk/talkingdata/TDReportLog.h"

// Turns item purchases and uses into report lines. Each method first asks the kit whether it still
// accepts calls, and only then builds the line, because constructing a TDReportLine already takes
// a sequence number. A null item is written as JSON null.
void TDCCItem::onPurchase(const char* item, int itemNumber, double priceInVirtualCurrency) {
    if (!TDCCTalkingDataGA::accepts("TDCCItem.onPurchase")) return;
    TDReportLog::append(TDReportLine("TDCCItem.onPurchase")
                            .text("item", item)
                            .integer("itemNumber", itemNumber)
                            .number("priceInVirtualCurrency", priceInVirtualCurrency));
}

void TDCCItem::onUse(const char* item, int itemNumber) {
    if (!TDCCTalkingDataGA::accepts("TDCCItem.onUse")) return;
    TDReportLog::append(TDReportLine("TDCCItem.onUse").text("item", item).integer("itemNumber", itemNumber));
}
