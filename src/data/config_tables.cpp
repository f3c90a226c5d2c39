// Each table reads its columns in the order of its kColumns.
#include "data/config_tables.h"

void MainTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(newyearLottery, newyearLotteryList);
  cells.Read(constant, constantList);
  cells.Read(themes, themesList);
  cells.Read(activityChallenge, activityChallengeList);
  cells.Read(activityExchange, activityExchangeList);
  cells.Read(TrialWeapon, TrialWeaponList);
  cells.Read(Shop_Weapon, Shop_WeaponList);
  cells.Read(Shop_Motorcycle, Shop_MotorcycleList);
  cells.Read(ChallengeBossTheme, ChallengeBossThemeList);
}

void ConstantTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(initialGem);
  cells.Read(initialCoin);
  cells.Read(authenticationGem);
  cells.Read(Home_Shield_OpenLevel);
  cells.Read(Home_AttributePanel_OpenLevel);
  cells.Read(Home_Weapon_OpenLevel);
  cells.Read(Home_Motor_OpenLevel);
  cells.Read(Home_Task_OpenLevel);
  cells.Read(Home_Signin_OpenLevel);
  cells.Read(Home_Exchange_OpenLevel);
  cells.Read(Home_Challenge_OpenLevel);
  cells.Read(Home_Newyear_OpenLevel);
  cells.Read(Motorcycle_BrokenEffect_HP_Ratio);
  cells.Read(Pursuit_Range);
  cells.Read(DefeatPlayerCoinReward);
  cells.Read(BulletTime_GemReward);
  cells.Read(BulletTime_duration);
  cells.Read(BulletTime_timeScale);
  cells.Read(Sensitivity_min);
  cells.Read(Sensitivity_max);
  cells.Read(Motor_attribute_max);
  cells.Read(Weapon_attribute_max);
  cells.Read(Equipment_unLock_FeaturesLevel);
}

void ThemeListTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(iOS_inland, iOS_inlandList);
  cells.Read(iOS_oversea, iOS_overseaList);
  cells.Read(Android_inland, Android_inlandList);
  cells.Read(Android_oversea, Android_overseaList);
  cells.Read(Brackfen_H5, Brackfen_H5List);
}

void ThemeTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(name);
  cells.Read(skybox);
  cells.Read(enableStamp);
  cells.Read(defaultTireEffect);
  cells.Read(fogR);
  cells.Read(fogG);
  cells.Read(fogB);
  cells.Read(fogStart);
  cells.Read(fogEnd);
  cells.Read(hasShadow);
  cells.Read(cameraClipFar);
  cells.Read(icon);
  cells.Read(level, levelList);
}

void LevelTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(type);
  cells.Read(recommend);
  cells.Read(gemReward);
  cells.Read(tips);
  cells.Read(urgentTask, urgentTaskList);
  cells.Read(curvedMap);
  cells.Read(resPath);
  cells.Read(ai, aiList);
  cells.Read(boss, bossList);
}

void UrgentTaskTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(icon);
  cells.Read(description);
  cells.Read(gemRewardCount);
  cells.Read(type);
  cells.Read(value);
}

void AITemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(name);
  cells.Read(motor, motorList);
  cells.Read(motorLevel);
  cells.Read(weapon, weaponList);
  cells.Read(weaponLevel);
  cells.Read(hat, hatList);
  cells.Read(waitingDistance);
  cells.Read(hurtToBeatBack);
  cells.Read(attackPossibility);
  cells.Read(radarCastDistance);
  cells.Read(speedScale);
  cells.Read(idlingScale);
  cells.Read(sprintScale);
  cells.Read(pursuitWidth);
  cells.Read(pursuitDistance);
}

void BossTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(bossNameId);
  cells.Read(type);
  cells.Read(prefabPath);
  cells.Read(challengeBossItemBgPath);
  cells.Read(driveHeight);
  cells.Read(halfRoadWidth);
  cells.Read(maxHP);
  cells.Read(attribute, attributeList);
  cells.Read(rocketDamagePercentage);
  cells.Read(bossRewardType);
  cells.Read(bossRewardCount);
  cells.Read(WeaponRewardId);
}

void BossAttributeTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(triggerEffect);
  cells.Read(ATK);
  cells.Read(attackCD);
  cells.Read(attackMinComb);
  cells.Read(attackMaxComb);
  cells.Read(attackCombInterval);
  cells.Read(generateRocketInterval);
  cells.Read(keepDistance);
  cells.Read(xueBaoHealPercentage);
  cells.Read(generateXueBaoPercentage);
  cells.Read(generateXueBaoInterval);
  cells.Read(nearInterval);
  cells.Read(nearDuration);
}

void CombKillTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(icon);
  cells.Read(numbericon);
  cells.Read(soundKey);
}

void HatTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(prefabPath);
}

void SuitTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(texPath);
}

void MotorcycleTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(prefabPath);
  cells.Read(type);
  cells.Read(stampBrush);
  cells.Read(stampSize);
  cells.Read(animatorPath);
  cells.Read(playerSkin);
  cells.Read(playerSkinTexture, playerSkinTextureList);
  cells.Read(needHat);
  cells.Read(thumbnail);
  cells.Read(icon);
  cells.Read(name);
  cells.Read(quality, qualityList);
  cells.Read(accelerateEffect);
  cells.Read(tireTrace);
  cells.Read(trailEffect);
  cells.Read(capacity);
  cells.Read(activityGet);
  cells.Read(unlockLevel);
  cells.Read(iapDiscount);
  cells.Read(getIAPIndex);
  cells.Read(getGemPrice);
  cells.Read(getAdsTimes);
  cells.Read(attribute, attributeList);
}

void MotorcycleAttributeTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(motorlevel);
  cells.Read(refValue);
  cells.Read(upgradeCoinCost);
  cells.Read(features_feverDuration);
  cells.Read(features_accDuration);
  cells.Read(features_luckyCoinUp);
  cells.Read(features_luckyMiss);
  cells.Read(features_reboundProbability);
  cells.Read(features_reboundEffect);
  cells.Read(maxHP);
  cells.Read(mcf_max_motorTorque);
  cells.Read(mcf_max_rpm);
  cells.Read(mcf_accelerate_max_motorTorque);
  cells.Read(mcf_accelerate_max_rpm);
  cells.Read(mcf_accelerate_duration);
  cells.Read(mcf_accelerate_sprintForce);
  cells.Read(mcf_jump_sprintForce);
  cells.Read(mcf_bullet_time_velocity);
  cells.Read(mcf_idle_drive_rpm);
  cells.Read(mcf_max_brakeTorque);
  cells.Read(mcf_max_yaw_angle);
  cells.Read(mcf_yaw_sensitivity);
  cells.Read(mcf_horizontal_sensitivity);
}

void WeaponTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(name);
  cells.Read(quality, qualityList);
  cells.Read(activityGet);
  cells.Read(unlockLevel);
  cells.Read(iapDiscount);
  cells.Read(getIAPIndex);
  cells.Read(getGemPrice);
  cells.Read(getAdsTimes);
  cells.Read(prefabPath);
  cells.Read(icon);
  cells.Read(sound, soundList);
  cells.Read(motion, motionList);
  cells.Read(type);
  cells.Read(attackMultipleTargets);
  cells.Read(attackBufferTime);
  cells.Read(attackEffect);
  cells.Read(hitEffect);
  cells.Read(hitEffectToHead);
  cells.Read(singleHand);
  cells.Read(attribute, attributeList);
  cells.Read(features);
}

void WeaponAttributeTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(refValue);
  cells.Read(upgradeCoinCost);
  cells.Read(ATK);
  cells.Read(modelScale);
  cells.Read(attackDistance);
  cells.Read(attackTimes);
  cells.Read(attackInterval);
  cells.Read(features_robValue);
  cells.Read(features_criticalPercen);
  cells.Read(features_criticalValue);
  cells.Read(features_absorbHP);
  cells.Read(features_revenge);
}

void WeaponMotionTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(mirror);
  cells.Read(weaponMirror);
  cells.Read(attackTriggerDelay);
}

void QualityTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(R);
  cells.Read(G);
  cells.Read(B);
  cells.Read(description);
  cells.Read(level);
}

void SoundTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(ClipPath);
  cells.Read(Delay);
  cells.Read(volume);
  cells.Read(IsLoop);
}

void ActivityChallengeTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(rewards, rewardsList);
  cells.Read(theme, themeList);
}

void ActivityChallengeRewardTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(motor, motorList);
  cells.Read(gemReward);
}

void ActivityExchangeTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(weapon, weaponList);
  cells.Read(weaponPrice);
  cells.Read(motor, motorList);
  cells.Read(motorPrice);
  cells.Read(weapon02, weapon02List);
  cells.Read(weaponPrice02);
  cells.Read(coinReward);
  cells.Read(coinPrice);
  cells.Read(gemReward);
  cells.Read(gemPrice);
}

void NewyearLotteryTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(smallRewards, smallRewardsList);
  cells.Read(motor, motorList);
  cells.Read(gemReward);
  cells.Read(maxChallengeTimes);
  cells.Read(challengeCooldown);
  cells.Read(lotteryTimes);
  cells.Read(theme, themeList);
}

void NewyearLotteryRewardTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(type);
  cells.Read(count);
}

void SigninTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(icon);
  cells.Read(weaponReward, weaponRewardList);
  cells.Read(motorReward, motorRewardList);
  cells.Read(coinRewardCount);
  cells.Read(gemRewardCount);
}

void TaskTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(description);
  cells.Read(gemRewardCount);
  cells.Read(type);
  cells.Read(value);
}

void MessageTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(text);
}

void StringTemplate::Fill(CellReader& cells) {
  cells.Read(key);
  cells.Read(text);
}
