// Trade classifications from the numeric characteristics.
#pragma once

// Sets the flag of every trade code whose condition holds; clears none.
void classifyTrade();
