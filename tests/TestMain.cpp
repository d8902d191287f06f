#include <gtest/gtest.h>
#include <juce_events/juce_events.h>


namespace
{
juce::JUCEApplicationBase* createNoApplication()
{
    return nullptr;
}

/** JUCE's GUI layer for the whole run: components, timers and the message loop work without an application. */
class JuceEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // With a creator set JUCE installs its X error handler; without it the first window under a
        // bare X server dies on BadAtom.
        juce::JUCEApplicationBase::createInstance = &createNoApplication;
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}
