#pragma once
// The app store's in-app review, as the game sees it: two steps, each completing with an
// error code: ask the store for what a review needs, then launch the review flow with
// it. Whether the store shows its review sheet, and what the player gives, the game
// never learns.
//
//   Task<ReviewRequest> request = InAppReview::Service().RequestReviewInfo();
//   ReviewRequest info = co_await request;
//   if (info.Error == ReviewErrorCode::NoError) co_await InAppReview::Service().LaunchReviewFlow(info.Info);
//
// This desktop build has no app store: the service installed by default completes both
// steps, a frame after they are asked for, with NotAvailable.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Task.h"

namespace engine {

enum class ReviewErrorCode : int32_t {
  NoError = 0,
  // There is no store on this device to review the app in.
  NotAvailable = 1,
  // The store could not be reached.
  NetworkError = 2,
  // The store refused or failed the step.
  InternalError = 3,
};

// What the log says of an error code: "not available on this platform" for NotAvailable.
std::string_view ReviewErrorCodeName(ReviewErrorCode code);

// What the store hands back for a review flow; opaque to the game.
struct ReviewInfo {
  virtual ~ReviewInfo() = default;
};

struct ReviewRequest {
  ReviewErrorCode Error = ReviewErrorCode::NoError;
  std::shared_ptr<const ReviewInfo> Info;  // set when Error is NoError
};

class InAppReviewService {
 public:
  virtual ~InAppReviewService() = default;
  virtual Task<ReviewRequest> RequestReviewInfo() = 0;
  virtual Task<ReviewErrorCode> LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info) = 0;
};

class InAppReview {
 public:
  // The installed service (the one without a store unless another was set).
  static InAppReviewService& Service();
  // Installs a service; null puts the default back.
  static void SetService(std::unique_ptr<InAppReviewService> service);
};

}  // namespace engine
