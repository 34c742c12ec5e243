#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/SerializedDictionary.h"
#include "game/components/HeroPartsLinks.h"
#include "game/components/WeaponLinks.h"
#include "game/configs/HeroType.h"
#include "game/configs/WeaponModelType.h"

using HeroPartsDictionary = Engine::SerializedDictionary<Tarnwick::Utilities::HeroType, HeroPartsLinks>;
using WeaponPartsDictionary = Engine::SerializedDictionary<Tarnwick::Utilities::WeaponModelType, WeaponLinks>;

// The part tables of a hero's model: for every hero type its body and head, for every weapon kind
// its models and muzzle. Authored on the model of the hero template, with references into it, so
// every instance's tables point into that instance:
//   {"type": "HeroPartsLinksContainer",
//    "HeroPartLinks": {"Male": {"BodyModel": {"object": "Model/Male/Body"}, "HeadModel": ...}},
//    "WeaponLinks": {"Pistol": {"WeaponModel1": ..., "BulletOrigin": {"object": ".../Muzzle"}}}}
// The container only holds the tables; the hero views decide what is shown.
class HeroPartsLinksContainer : public Engine::Behaviour {
    ENGINE_OBJECT(HeroPartsLinksContainer, Engine::Behaviour)
public:
    HeroPartsDictionary HeroPartLinks;
    WeaponPartsDictionary WeaponLinks;

    // Shows exactly the models of `type` and of `weapon` and hides every other entry's models
    // (what the hero views do when a hero's level changes).
    void ShowOnly(Tarnwick::Utilities::HeroType type, Tarnwick::Utilities::WeaponModelType weapon) const;
};
