/*
 * Takes a hand-set model through set-up and a single step, and checks only that liquid and gas
 * counts add up to 100.
 */
#include "Model.hpp"

#include <gtest/gtest.h>

TEST(Smoke, SetupAndStep)
{
    MolvexCore::Model model;
    model.VesselSize = 1e-6L; model.R0 = 4e-8L; model.U0 = 2.7613e-14L; model.Mass = 2.1587e-22L;
    model.StartEk = 1; model.TimeStep = 1e-15L;
    model.Seed(1);
    model.SetupMolecules();
    model.StepVerlet();
    model.MeasureSystem();
    model.CommitStep();
    model.ApplyWalls();
    EXPECT_EQ(model.LiquidCount + model.GasCount, 100);
}
