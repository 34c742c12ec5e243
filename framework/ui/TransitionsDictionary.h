#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/SerializedDictionary.h"

namespace Ambrel::Core::UI {

// The named screen transitions: key → transition template, in authored order.
using TransitionsDictionary = Engine::SerializedDictionary<std::string, Engine::Ref<Engine::GameObject>>;

}  // namespace Ambrel::Core::UI
