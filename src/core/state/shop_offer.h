#pragma once

#include <QString>

// Whether the client offers its store. The service and the configuration
// say it as the text "show_shop": "0" hides the store, anything else shows it.
// Everything past this reads the answer as a boolean.
namespace ShopOffer {

bool offered(const QString& showShop);
// As the last login stored it (shown until something says otherwise).
bool offeredNow();

} // namespace ShopOffer
