#pragma once
// The process-wide slot of one platform service: the installed backend, or a fresh
// Default when none is (or null is installed). The slot is never destroyed, since
// process-wide game services may still call it during static destruction.
//
//   using Slot = ServiceSlot<AnalyticsService, SilentAnalytics>;   // in the layer's .cpp
//   AnalyticsService& Analytics::Service() { return Slot::Get(); }
#include <memory>

namespace engine {

template <class Service, class Default>
class ServiceSlot {
 public:
  static Service& Get() { return *Slot(); }
  static void Set(std::unique_ptr<Service> service) {
    Slot() = service ? std::move(service) : std::make_unique<Default>();
  }

 private:
  static std::unique_ptr<Service>& Slot() {
    static auto* slot = new std::unique_ptr<Service>(std::make_unique<Default>());
    return *slot;
  }
};

}  // namespace engine
