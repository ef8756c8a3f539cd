#include "generator.h"

#include "core/build_config.h"
#include "core/variant_code.h"

namespace quill {

Generator::Generator(RunUi& user) : Generator(user, DrawVariantCode()) {}

Generator::Generator(RunUi& user, std::uint64_t seed) : ui(user), random(seed) {
    variant_code = seed;
    env.random = &random;
    env.ui = &ui;
    env.sums = &sums;
    env.credit_address = kCreditAddress;
}

void Generator::SetVariantCode(std::uint64_t seed) {
    variant_code = seed;
    random = Random(seed);
}

}  // namespace quill
