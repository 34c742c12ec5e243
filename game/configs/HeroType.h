/*
 * Gives each hero kind a fixed 32-bit number and a text name for reflection. The enum and the name
 * table are two separate lists, so a new kind needs an entry in both. No kind has the value 0, so
 * a zero-initialised HeroType matches none of them.
 */
#pragma once

#include <cstdint>

#include "engine/reflect/EnumTraits.h"

namespace Tarnwick::Utilities {

// The kinds of hero. The numbers are stable identifiers, not levels: a hero's level is its position
// in the authored progression (HeroProgressionConfig).
enum class HeroType : int32_t {
    Male = 10,
    Female = 20,
    Alien = 30,
    Bear = 40,
    Chemist = 50,
    Chicken = 60,
    Cowboy = 70,
    Hero = 80,
    Rambo = 90,
    Soldier = 100,
    Antifa = 110,
    Sniper = 120,
    Spacer = 130,
    Baghead = 140,
    Terrorist = 150,
};

}  // namespace Tarnwick::Utilities

// The table stands outside the game's namespace, which is why each enumerator is written with its
// full path.
ENGINE_ENUM_NAMES(
    Tarnwick::Utilities::HeroType, {Tarnwick::Utilities::HeroType::Male, "Male"},
    {Tarnwick::Utilities::HeroType::Female, "Female"}, {Tarnwick::Utilities::HeroType::Alien, "Alien"},
    {Tarnwick::Utilities::HeroType::Bear, "Bear"}, {Tarnwick::Utilities::HeroType::Chemist, "Chemist"},
    {Tarnwick::Utilities::HeroType::Chicken, "Chicken"}, {Tarnwick::Utilities::HeroType::Cowboy, "Cowboy"},
    {Tarnwick::Utilities::HeroType::Hero, "Hero"}, {Tarnwick::Utilities::HeroType::Rambo, "Rambo"},
    {Tarnwick::Utilities::HeroType::Soldier, "Soldier"}, {Tarnwick::Utilities::HeroType::Antifa, "Antifa"},
    {Tarnwick::Utilities::HeroType::Sniper, "Sniper"}, {Tarnwick::Utilities::HeroType::Spacer, "Spacer"},
    {Tarnwick::Utilities::HeroType::Baghead, "Baghead"},
    {Tarnwick::Utilities::HeroType::Terrorist, "Terrorist"});
