#pragma once

namespace Ambrel::Core::ManagersCore {

// Manager<> is the untyped base, Manager<T> the base of a concrete manager T.
template <class T = void>
class Manager;
template <>
class Manager<void>;
class ManagersContainer;
class Managers;

}  // namespace Ambrel::Core::ManagersCore
