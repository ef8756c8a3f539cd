#include "generator.h"

#include "core/build_config.h"

namespace quill {

Generator::Generator(RunUi& user) : ui(user) {
    env.random = &random;
    env.ui = &ui;
    env.credit_address = kCreditAddress;
}

Generator::Generator(RunUi& user, std::uint64_t seed) : ui(user), random(seed) {
    env.random = &random;
    env.ui = &ui;
    env.credit_address = kCreditAddress;
}

}  // namespace quill
