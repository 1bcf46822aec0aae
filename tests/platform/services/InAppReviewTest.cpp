// The in-app review of a device without an app store: both steps answer a frame after
// they are asked, with NotAvailable, whose name the log shows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/core/EngineFixture.h"
#include "platform/services/InAppReview.h"

namespace engine_test {
namespace {

using engine::ReviewErrorCode;

// Awaits a step and stores its answer. The shared pointer is taken by value, so the coroutine's
// frame keeps the slot alive while it is suspended; an empty optional means no answer yet.
template <class T>
engine::Task<void> Into(engine::Task<T> step, std::shared_ptr<std::optional<T>> out) {
  *out = co_await step;
}

class InAppReviewTest : public EngineFixture {};

TEST_F(InAppReviewTest, WithoutAStoreBothStepsAnswerAFrameLaterThatReviewsAreNotAvailable) {
  auto request = std::make_shared<std::optional<engine::ReviewRequest>>();
  engine.Routines().Start(Into(engine::InAppReview::Service().RequestReviewInfo(), request));
  // Starting the routine must not finish it: the slot fills only once a frame has passed.
  EXPECT_FALSE(request->has_value());
  StepFrames(1);
  ASSERT_TRUE(request->has_value());
  EXPECT_EQ((*request)->Error, ReviewErrorCode::NotAvailable);
  EXPECT_EQ((*request)->Info, nullptr);

  auto launch = std::make_shared<std::optional<ReviewErrorCode>>();
  // The null info that the first step gave is passed on, and the launch answers it with a code of
  // its own.
  engine.Routines().Start(Into(engine::InAppReview::Service().LaunchReviewFlow(nullptr), launch));
  EXPECT_FALSE(launch->has_value());
  StepFrames(1);
  EXPECT_EQ(*launch, ReviewErrorCode::NotAvailable);
}

TEST(InAppReviewNames, EachErrorCodeHasTheNameTheLogShows) {
  const struct {
    ReviewErrorCode code;
    const char* name;
  } cases[] = {{ReviewErrorCode::NoError, "no error"},
               {ReviewErrorCode::NotAvailable, "not available on this platform"},
               {ReviewErrorCode::NetworkError, "network error"},
               {ReviewErrorCode::InternalError, "internal error"},
               {static_cast<ReviewErrorCode>(40), "unknown error"}};
  // The value 40 is outside the enumeration and has to fall through to the general name.
  for (const auto& c : cases) EXPECT_EQ(engine::ReviewErrorCodeName(c.code), c.name);
}

}  // namespace
}  // namespace engine_test
