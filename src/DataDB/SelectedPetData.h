#pragma once

// The pet purchase or upgrade in hand, filled by the pet screen.
struct SelectedPetData {
    int indexPet = 0;
    bool useCash = false;  // paid in diamonds, else in coins
    double coin = 0;
    double cash = 0;
    int nextGrade = 0;  // the level the pet reaches, 1 when bought
};
