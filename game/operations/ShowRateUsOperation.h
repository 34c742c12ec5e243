#pragma once

#include <string>

#include "framework/core/OperationBase.h"

namespace Tarnwick::AppOperations {

// Opens the app's store page in the system's browser or store: _storePageBaseAddress (set on the
// scene) followed by the app's bundle identifier (project.json "bundleIdentifier"). Without a base
// address or a bundle identifier nothing opens and one error says which is missing; an address the
// engine's opener refuses is reported by it. Either way the operation completes normally.
class ShowRateUsOperation : public Ambrel::Core::OperationsCore::OperationBase<> {
    ENGINE_OBJECT(ShowRateUsOperation, Ambrel::Core::OperationsCore::OperationBase<>)
public:
    Engine::Task<void> Run() override;
    // The address the operation opens, or empty when a part is missing.
    std::string StorePageAddress() const;
    void SetStorePageBaseAddress(std::string address) { _storePageBaseAddress = std::move(address); }

private:
    std::string _storePageBaseAddress;
};

}  // namespace Tarnwick::AppOperations
