/*
 * Checks the arithmetic that moves a colour from one white to another: the 3 by 3 matrix of each
 * method, the trip to D50 and back, and the limits on results. Doubles use 1 for the white's Y,
 * and 16-bit words use 32768. The first test settles the matrices; the later ones see the methods
 * through the colours they give.
 */
#include <gmock/gmock.h>
#include <lumivane/lumivane.h>

#include <array>

namespace {

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::Pointwise;
using Triple = std::array<double, 3>;
using Matrix = std::array<double, 9>;

constexpr Triple kD65 = {0.95047, 1, 1.08883};
constexpr Triple kD50 = {0.96422, 1, 0.82521};

TEST(Adaptation, MatricesAreThePublishedOnes) {
  constexpr Matrix kVonKries = {1.0160803,  0.0552297, -0.0521326, 0.0060666, 0.9955661,
                                -0.0012235, 0,         0,          0.7578869};
  // XYZ scaling is the plain ratio of the whites: 0.96422 / 0.95047 = 1.0144665 for X and 0.82521
  // / 1.08883 = 0.7578869 for Z. The default has to equal von Kries.
  const std::pair<CMAdaptationMethod, Matrix> cases[] = {
      {kCMAdaptByDefault, kVonKries},
      {kCMAdaptByXYZScaling, {1.0144665, 0, 0, 0, 1, 0, 0, 0, 0.7578869}},
      {kCMAdaptByVonKries, kVonKries},
      {kCMAdaptByBradford,
       {1.0478112, 0.0228866, -0.050127, 0.0295424, 0.9904844, -0.0170491, -0.0092345, 0.0150436,
        0.7521316}}};
  for (const auto& [method, expected] : cases) {
    Matrix matrix;
    ASSERT_EQ(CMGetAdaptationMtx(method, matrix.data(), kD65.data(), kD50.data()), 0);
    EXPECT_THAT(matrix, Pointwise(DoubleNear(2e-5), expected)) << method;
  }
}

TEST(Adaptation, AWhiteGoesToD50AndBackByItsMatrixOrByTheMethod) {
  Triple color = kD65;
  Matrix toD50;
  ASSERT_EQ(CMConvertDoubleXYZToD50(color.data(), kD65.data(), color.data(), 3, toD50.data()), 0);
  EXPECT_THAT(color, Pointwise(DoubleNear(1e-5), kCMIlluminantD50));

  constexpr Matrix kSingular = {1, 2, 3, 2, 4, 6, 0, 0, 1};
  // A usable matrix wins over the method, so 99 does not matter beside toD50. The second row of
  // kSingular is twice the first, so it has no inverse, and the method decides as it does for
  // null.
  const std::pair<CMAdaptationMethod, const double*> ways[] = {
      {99, toD50.data()}, {3, kSingular.data()}, {3, nullptr}};
  for (const auto& [method, matrix] : ways) {
    Triple back;
    ASSERT_EQ(CMConvertDoubleXYZFromD50(color.data(), kD65.data(), back.data(), method, matrix), 0);
    EXPECT_THAT(back, Pointwise(DoubleNear(1e-5), kD65));
  }
}

TEST(Adaptation, ResultsAreHeldToTheirBounds) {
  Triple color = {2.5, 1.5, -0.1};
  constexpr Triple kWhite = {0.9642, 1, 0.8249};
  // The white is already that of D50, so nothing is scaled: only Y is held, from 1.5 to 1.
  CMConvertDoubleXYZToD50(color.data(), kWhite.data(), color.data(), 1, nullptr);
  EXPECT_THAT(color, ElementsAre(2.5, 1, -0.1));
  constexpr Matrix kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  CMConvertXYZToXYZWithChromaticAdaptationMatrix(color.data(), color.data(), kIdentity.data());
  EXPECT_THAT(color, ElementsAre(65535 / 32768.0, 1, 0));

  // X doubles, Y stays and Z halves: 301 gives 150, and 40000 doubled is held at 65535 with status
  // 0. The fourth word is kept.
  constexpr uint16_t kFrom[] = {16384, 32768, 32768};
  constexpr uint16_t kTo[] = {32768, 32768, 16384};
  CMColor colors[] = {{{100, 200, 301, 7}}, {{40000, 40000, 40000, 8}}};
  ASSERT_EQ(CMConvertXYZToXYZ(colors, kFrom, colors, kTo, kCMAdaptByXYZScaling, 2), 0);
  EXPECT_THAT(colors[0].words, ElementsAre(200, 200, 150, 7));
  EXPECT_THAT(colors[1].words, ElementsAre(65535, 32768, 20000, 8));
}

TEST(Adaptation, UnknownMethodsAndUnusableWhitesAreRefused) {
  Matrix matrix = {};
  Triple result = {};
  for (const Triple& white : {Triple{0, 0, 0}, Triple{1, 1, 0}}) {
    EXPECT_EQ(CMGetAdaptationMtx(2, matrix.data(), white.data(), kD50.data()), -50);
    EXPECT_EQ(CMConvertDoubleXYZToD50(kD65.data(), white.data(), result.data(), 3, matrix.data()),
              -50);
  }
  EXPECT_EQ(CMGetAdaptationMtx(4, matrix.data(), kD65.data(), kD50.data()), -50);
  EXPECT_EQ(CMGetAdaptationMtx(1, matrix.data(), nullptr, kD50.data()), -50);
  EXPECT_THAT(matrix, Each(0));
  EXPECT_THAT(result, Each(0));

  // An unknown method is an error here too, yet the source is copied to the result.
  EXPECT_EQ(CMConvertDoubleXYZFromD50(kD50.data(), kD65.data(), result.data(), -1, nullptr), -50);
  EXPECT_EQ(result, kD50);
}

}  // namespace
