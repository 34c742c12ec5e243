/*
 * Walks both part tables in full and switches each entry by comparing its key.
 */
#include "game/components/HeroPartsLinksContainer.h"

ENGINE_REGISTER(HeroPartsLinksContainer, t) {
    t.Field("HeroPartLinks", &HeroPartsLinksContainer::HeroPartLinks)
        .Field("WeaponLinks", &HeroPartsLinksContainer::WeaponLinks);
}

void HeroPartsLinksContainer::ShowOnly(Tarnwick::Utilities::HeroType type,
                                       Tarnwick::Utilities::WeaponModelType weapon) const {
    // A type missing from the table matches no key, so every body and head ends up hidden.
    for (const auto& [key, links] : HeroPartLinks)
        links.SetState(key == type);
    for (const auto& [key, links] : WeaponLinks)
        links.SetState(key == weapon);
}
