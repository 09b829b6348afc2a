#pragma once
// Registers the story layer's object kinds and their traits (those built so far: the story's audio resource
// and its text object).
void RegisterStoryObjectKinds();
