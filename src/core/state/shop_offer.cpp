/*
 * Turns the stored show_shop text into a boolean by comparing it with "0", the one text that hides
 * the store.
 */
#include "core/state/shop_offer.h"

#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"

namespace ShopOffer {

bool offered(const QString& showShop)
{
    return showShop != QLatin1String("0");
}

bool offeredNow()
{
    return offered(PreferenceStore::instance().text(PrefKey::show_shop));
}

} // namespace ShopOffer
