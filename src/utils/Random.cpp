/*
 * Each stream is built and randomly seeded on its first use.
 */
#include "utils/Random.h"

Random& Random::rules() {
    static Random r{std::random_device{}()};
    return r;
}

Random& Random::cosmetic() {
    static Random r{std::random_device{}()};
    return r;
}
