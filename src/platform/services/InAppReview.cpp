#include "platform/services/InAppReview.h"

#include "platform/core/Routines.h"
#include "platform/services/ServiceSlot.h"

namespace engine {
namespace {

// A device without an app store: both steps fail, a frame later, as a store that is not
// there would answer.
class NoStoreReview final : public InAppReviewService {
 public:
  Task<ReviewRequest> RequestReviewInfo() override {
    co_await NextFrame();
    co_return ReviewRequest{ReviewErrorCode::NotAvailable, nullptr};
  }
  Task<ReviewErrorCode> LaunchReviewFlow(std::shared_ptr<const ReviewInfo> /*info*/) override {
    co_await NextFrame();
    co_return ReviewErrorCode::NotAvailable;
  }
};

using Slot = ServiceSlot<InAppReviewService, NoStoreReview>;

}  // namespace

std::string_view ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "no error";
    case ReviewErrorCode::NotAvailable:
      return "not available on this platform";
    case ReviewErrorCode::NetworkError:
      return "network error";
    case ReviewErrorCode::InternalError:
      return "internal error";
  }
  return "unknown error";
}

InAppReviewService& InAppReview::Service() { return Slot::Get(); }

void InAppReview::SetService(std::unique_ptr<InAppReviewService> service) { Slot::Set(std::move(service)); }

}  // namespace engine
