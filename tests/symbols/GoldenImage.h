#pragma once
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

// Pictures kept under tests/symbols/golden/<name>.png and compared pixel for pixel. With
// VITREL2_REGENERATE_GOLDEN=1 in the environment the picture is written instead of compared.
// On a mismatch the actual picture and a diff (differing pixels red on a faded copy of the
// expected one) are written under the test program's folder, in golden-failures/, and the paths
// are given in the failure message.
namespace GoldenImage {
QString GoldenFolder();
QString FailureFolder();
bool Regenerating();
::testing::AssertionResult Matches(const QImage& actual, const QString& name);
}

#define EXPECT_GOLDEN(image, name) EXPECT_TRUE(GoldenImage::Matches((image), (name)))
