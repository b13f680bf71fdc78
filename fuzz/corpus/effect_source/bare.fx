technique Only
pass
